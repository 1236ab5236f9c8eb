/* The five functions that the application calls with JSON data. Every text from the repository (author
   names) goes into the page through textContent or as chart data, never as markup. */
var tarnCharts = {};
var tarnAnimation = { duration: 0 };

function tarnReplaceChart(id, config) {
    if (tarnCharts[id]) {
        tarnCharts[id].destroy();
    }
    var canvas = document.getElementById(id);
    tarnCharts[id] = new Chart(canvas.getContext('2d'), config);
}

function updateLineChart(datasets) {
    tarnReplaceChart('lineChart', {
        type: 'line',
        data: { datasets: datasets },
        options: {
            animation: tarnAnimation,
            maintainAspectRatio: false,
            legend: { position: 'bottom', labels: { boxWidth: 10 } },
            elements: { line: { tension: 0 } },
            scales: {
                xAxes: [{ type: 'time', time: { unit: 'month', tooltipFormat: 'MMM YYYY' } }],
                yAxes: [{ ticks: { beginAtZero: true, precision: 0 } }]
            }
        }
    });
}

function updatePieChart(data) {
    tarnReplaceChart('pieChart', {
        type: 'doughnut',
        data: data,
        options: { animation: tarnAnimation, maintainAspectRatio: false, legend: { display: false } }
    });
}

function updateTable(rows) {
    var body = document.getElementById('authorsTable');
    while (body.firstChild) {
        body.removeChild(body.firstChild);
    }
    rows.forEach(function (row) {
        var tr = document.createElement('tr');
        var name = document.createElement('td');
        name.textContent = String(row.name);
        var count = document.createElement('td');
        count.className = 'text-right';
        count.textContent = String(row.count);
        tr.appendChild(name);
        tr.appendChild(count);
        body.appendChild(tr);
    });
}

function tarnBarChart(id, data) {
    tarnReplaceChart(id, {
        type: 'bar',
        data: data,
        options: {
            animation: tarnAnimation,
            maintainAspectRatio: false,
            legend: { display: false },
            scales: { yAxes: [{ ticks: { beginAtZero: true, precision: 0 } }] }
        }
    });
}

function updateWeekDayChart(data) {
    tarnBarChart('weekDayChart', data);
}

function updateDayHourChart(data) {
    tarnBarChart('dayHourChart', data);
}
