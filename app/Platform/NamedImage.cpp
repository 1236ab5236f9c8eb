#include "Platform/NamedImage.h"

#include <map>
#include <memory>

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QSvgRenderer>

namespace {

// Drawn in a mid grey that reads on light and dark backgrounds alike.
#define TARN_SVG(body)                                                                                       \
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16' fill='none' stroke='#7b7b82' "              \
    "stroke-width='1.4' stroke-linecap='round' stroke-linejoin='round'>" body "</svg>"

#define TARN_STATUS_SVG(color, sign)                                                                         \
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16' fill='none' stroke='white' "                \
    "stroke-width='1.6' stroke-linecap='round' stroke-linejoin='round'><rect x='1' y='1' width='14' "        \
    "height='14' rx='3' fill='" color "' stroke='none'/>" sign "</svg>"

// A hosting service: its initials in white on a rounded square of its colour.
#define TARN_SERVICE_SVG(color, letters)                                                                     \
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'><rect x='0.5' y='0.5' width='15' "          \
    "height='15' rx='3.5' fill='" color "'/><text x='8' y='11.4' text-anchor='middle' fill='white' "         \
    "font-family='sans-serif' font-weight='bold' font-size='8'>" letters "</text></svg>"

const std::map<QString, const char*>& svgImages() {
    static const std::map<QString, const char*> images{
        // Someone without a picture of their own: a head and shoulders.
        {QStringLiteral("GitHub"), TARN_SERVICE_SVG("#24292f", "GH")},
        {QStringLiteral("GitLab"), TARN_SERVICE_SVG("#e2432a", "GL")},
        {QStringLiteral("Gitea"), TARN_SERVICE_SVG("#5f9833", "Gt")},
        {QStringLiteral("BitBucket"), TARN_SERVICE_SVG("#1f5fc9", "BB")},
        // An issue: a ringed dot; a pull request: two commits joined by an arrow into a branch.
        {QStringLiteral("IssueIcon"),
         TARN_SVG("<circle cx='8' cy='8' r='6.5'/><circle cx='8' cy='8' r='1.2'/>")},
        {QStringLiteral("PullRequestIcon"),
         TARN_SVG("<circle cx='4' cy='3' r='1.8'/><circle cx='4' cy='13' r='1.8'/>"
                  "<circle cx='12' cy='13' r='1.8'/><line x1='4' y1='4.8' x2='4' y2='11.2'/>"
                  "<path d='M12 11.2 V6 C12 4.5 11 3.5 9.5 3.5 H7'/><path d='M8.5 2 L7 3.5 L8.5 5'/>")},
        // The notification list's entry in the desktop's tray, and the General preferences: a bell.
        {QStringLiteral("StatusIcon"),
         TARN_SVG("<path d='M4 11.5 V7 C4 4.6 5.8 2.8 8 2.8 C10.2 2.8 12 4.6 12 7 V11.5 L13.5 12.5 H2.5 Z'/>"
                  "<path d='M6.5 14.2 C7 15 9 15 9.5 14.2'/>")},
        // The lights of an account's connection: none yet, working, and answering with a failure.
        {QStringLiteral("NSStatusNone"),
         "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'><circle cx='8' cy='8' r='5.5' "
         "fill='#a5a5ab'/></svg>"},
        {QStringLiteral("NSStatusAvailable"),
         "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'><circle cx='8' cy='8' r='5.5' "
         "fill='#3f9a4b'/></svg>"},
        {QStringLiteral("NSStatusPartiallyAvailable"),
         "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'><circle cx='8' cy='8' r='5.5' "
         "fill='#d6a21e'/></svg>"},
        {QStringLiteral("NSUserGuest"),
         TARN_SVG("<circle cx='8' cy='5.5' r='3'/><path d='M2.5 14.5 C2.5 10.5 13.5 10.5 13.5 14.5'/>")},
        {QStringLiteral("RevisionIcon"),
         TARN_SVG("<line x1='8' y1='0.5' x2='8' y2='4.5'/><circle cx='8' cy='8' r='3.5'/>"
                  "<line x1='8' y1='11.5' x2='8' y2='15.5'/>")},
        {QStringLiteral("BranchIcon"),
         TARN_SVG("<circle cx='4.5' cy='3' r='1.8'/><circle cx='4.5' cy='13' r='1.8'/>"
                  "<circle cx='11.5' cy='4.5' r='1.8'/><line x1='4.5' y1='4.8' x2='4.5' y2='11.2'/>"
                  "<path d='M11.5 6.3 C11.5 9.5 4.5 8.5 4.5 11.2'/>")},
        {QStringLiteral("TagIcon"), TARN_SVG("<path d='M1.5 2.5 V7.5 L8.5 14.5 L14.5 8.5 L7.5 1.5 H2.5 Z'/>"
                                             "<circle cx='5' cy='5' r='1.2'/>")},
        {QStringLiteral("StashIcon"),
         TARN_SVG("<path d='M1.5 9 V14 H14.5 V9'/><path d='M1.5 9 H5 L6 10.5 H10 L11 9 H14.5'/>"
                  "<rect x='4' y='2' width='8' height='5'/>")},
        // The face of the file lists' layout pull-downs: rows of a list, each with its dot.
        {QStringLiteral("NSListViewTemplate"),
         TARN_SVG(
             "<circle cx='2.5' cy='4' r='0.8'/><circle cx='2.5' cy='8' r='0.8'/><circle cx='2.5' cy='12' "
             "r='0.8'/><line x1='5.5' y1='4' x2='14' y2='4'/><line x1='5.5' y1='8' x2='14' y2='8'/>"
             "<line x1='5.5' y1='12' x2='14' y2='12'/>")},
        // An eye: the file lists' Quick Look, the selected file's diff in a window of its own.
        {QStringLiteral("NSQuickLookTemplate"), TARN_SVG("<path d='M1 8 C3.5 3.5 12.5 3.5 15 8 C12.5 12.5 "
                                                         "3.5 12.5 1 8 Z'/><circle cx='8' cy='8' r='2.2'/>")},
        // A pencil: edits the text beside it (an instruction row's commit message).
        {QStringLiteral("EditMessageIcon"),
         TARN_SVG(
             "<path d='M10.5 2.5 L13.5 5.5 L5.5 13.5 H2.5 V10.5 Z'/><line x1='9' y1='4' x2='12' y2='7'/>")},
        // A window with an arrow out of its corner: opens the commit in a window of its own.
        {QStringLiteral("OpenInSeparateWindowIcon"),
         TARN_SVG("<path d='M7 2.5 H2.5 V13.5 H13.5 V9'/><path d='M9.5 2.5 H13.5 V6.5'/>"
                  "<line x1='13.5' y1='2.5' x2='7.5' y2='8.5'/>")},
        // The merger's layout button: three panes with the result below the two sources, or in a third
        // column beside them; the result pane is filled.
        {QStringLiteral("MergerHorizontal"),
         TARN_SVG("<rect x='1.5' y='2.5' width='13' height='11' rx='1'/><line x1='8' y1='2.5' x2='8' y2='8'/>"
                  "<rect x='1.5' y='8' width='13' height='5.5' fill='#7b7b82'/>")},
        {QStringLiteral("MergerVertical"),
         TARN_SVG("<rect x='1.5' y='2.5' width='13' height='11' rx='1'/><line x1='5.8' y1='2.5' x2='5.8' "
                  "y2='13.5'/><rect x='10.2' y='2.5' width='4.3' height='11' fill='#7b7b82'/>")},
        // The picture of a notice in place of content that is not shown: a sheet with a folded corner and
        // faint lines of text.
        {QStringLiteral("FallbackIcon"),
         "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16' fill='none' stroke='#7b7b82' "
         "stroke-width='0.7' stroke-linecap='round' stroke-linejoin='round' opacity='0.45'>"
         "<path d='M3.5 1.5 H10 L12.5 4 V14.5 H3.5 Z'/><path d='M10 1.5 V4 H12.5'/>"
         "<line x1='5.5' y1='7' x2='10.5' y2='7'/><line x1='5.5' y1='9' x2='10.5' y2='9'/>"
         "<line x1='5.5' y1='11' x2='8.5' y2='11'/></svg>"},
        {QStringLiteral("SubmoduleIcon"), TARN_SVG("<path d='M8 1.5 L14 4.5 V11.5 L8 14.5 L2 11.5 V4.5 Z'/>"
                                                   "<path d='M2 4.5 L8 7.5 L14 4.5 M8 7.5 V14.5'/>")},
        // The sidebar's rows: branches by state, folders, worktrees and remotes without a known host.
        {QStringLiteral("ActiveBranchIcon"),
         TARN_SVG(
             "<circle cx='4.5' cy='3' r='1.8' fill='#7b7b82'/><circle cx='4.5' cy='13' r='1.8' "
             "fill='#7b7b82'/>"
             "<circle cx='11.5' cy='4.5' r='1.8' fill='#7b7b82'/><line x1='4.5' y1='4.8' x2='4.5' y2='11.2'/>"
             "<path d='M11.5 6.3 C11.5 9.5 4.5 8.5 4.5 11.2'/>")},
        {QStringLiteral("ActiveBranchWarningIcon"),
         TARN_SVG("<circle cx='4.5' cy='3' r='1.8' fill='#7b7b82'/><circle cx='4.5' cy='13' r='1.8' "
                  "fill='#7b7b82'/>"
                  "<line x1='4.5' y1='4.8' x2='4.5' y2='11.2'/>"
                  "<path d='M12 1.5 V8.5 M12 11.5 V12' stroke='#d08a1e' stroke-width='2'/>")},
        {QStringLiteral("BranchPaleIcon"),
         "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16' fill='none' stroke='#7b7b82' "
         "stroke-width='1.4' stroke-linecap='round' stroke-linejoin='round' opacity='0.5'>"
         "<circle cx='4.5' cy='3' r='1.8'/><circle cx='4.5' cy='13' r='1.8'/>"
         "<circle cx='11.5' cy='4.5' r='1.8'/><line x1='4.5' y1='4.8' x2='4.5' y2='11.2'/>"
         "<path d='M11.5 6.3 C11.5 9.5 4.5 8.5 4.5 11.2'/></svg>"},
        {QStringLiteral("BranchWarningIcon"),
         TARN_SVG("<circle cx='4.5' cy='3' r='1.8'/><circle cx='4.5' cy='13' r='1.8'/>"
                  "<line x1='4.5' y1='4.8' x2='4.5' y2='11.2'/>"
                  "<path d='M12 1.5 V8.5 M12 11.5 V12' stroke='#d08a1e' stroke-width='2'/>")},
        {QStringLiteral("SmallFolderIcon"), TARN_SVG("<path d='M1.5 3.5 H6 L7.5 5 H14.5 V13.5 H1.5 Z'/>")},
        // A terminal window with its prompt: the open-in menu's terminal item and the terminal preferences.
        {QStringLiteral("TerminalIcon"),
         TARN_SVG("<rect x='1.5' y='2.5' width='13' height='11' rx='1.5'/><path d='M4.5 6 L7 8 L4.5 10'/>"
                  "<line x1='8.5' y1='10.5' x2='11.5' y2='10.5'/>")},
        {QStringLiteral("WorktreeIcon"),
         TARN_SVG("<rect x='1.5' y='2.5' width='13' height='11' rx='1'/><line x1='1.5' y1='5.5' x2='14.5' "
                  "y2='5.5'/>"
                  "<circle cx='5' cy='9.5' r='1.3'/><line x1='7.5' y1='9.5' x2='12' y2='9.5'/>")},
        {QStringLiteral("GenericRemoteIcon"),
         TARN_SVG("<circle cx='8' cy='8' r='6.5'/><path d='M1.5 8 H14.5 M8 1.5 C4.5 5 4.5 11 8 14.5 "
                  "M8 1.5 C11.5 5 11.5 11 8 14.5'/>")},
        {QStringLiteral("TriangleDownIcon"),
         TARN_SVG("<path d='M4.5 6.5 H11.5 L8 10.5 Z' fill='#7b7b82' stroke-width='1'/>")},
        // The status of a changed file: a coloured square with a sign, readable on light and dark rows.
        {QStringLiteral("StatusAddIcon"),
         TARN_STATUS_SVG("#3f9a4b", "<path d='M8 4.5 V11.5 M4.5 8 H11.5'/>")},
        {QStringLiteral("StatusEditIcon"),
         TARN_STATUS_SVG("#d08a1e", "<circle cx='8' cy='8' r='2' fill='white'/>")},
        {QStringLiteral("StatusRemoveIcon"), TARN_STATUS_SVG("#c8453a", "<path d='M4.5 8 H11.5'/>")},
        {QStringLiteral("StatusRenameIcon"),
         TARN_STATUS_SVG("#3b74c8", "<path d='M4.5 8 H11 M8.5 5.5 L11 8 L8.5 10.5'/>")},
        {QStringLiteral("StatusCopyIcon"),
         TARN_STATUS_SVG("#3b74c8",
                         "<rect x='4.5' y='4.5' width='5' height='5'/><path d='M7 11.5 H11.5 V7'/>")},
        {QStringLiteral("StatusTypeChangeIcon"),
         TARN_STATUS_SVG("#8a5bc0", "<path d='M5 5 H11 M8 5 V11.5'/>")},
        // Stage everything (an arrow down into the index) and unstage everything (an arrow up out of it).
        {QStringLiteral("StageAllIcon"),
         TARN_SVG("<path d='M8 1.5 V10 M4.5 6.5 L8 10 L11.5 6.5 M2 13.5 H14'/>")},
        {QStringLiteral("UnstageAllIcon"),
         TARN_SVG("<path d='M8 10.5 V2 M4.5 5.5 L8 2 L11.5 5.5 M2 13.5 H14'/>")},
        // Open in a window of its own: a window with an arrow leaving it at the top right.
        {QStringLiteral("OpenInWindowIcon"),
         TARN_SVG(
             "<path d='M7 2.5 H2.5 V13.5 H13.5 V9'/><path d='M9.5 1.5 H14.5 V6.5 M14.5 1.5 L7.5 8.5'/>")},
    };
    return images;
}

#undef TARN_SVG

// Renders an SVG at whatever size is asked for.
class SvgIconEngine : public QIconEngine {
public:
    explicit SvgIconEngine(QByteArray svg)
        : svg_(std::move(svg))
        , renderer_(std::make_shared<QSvgRenderer>(svg_)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        painter->save();
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.45);
        renderer_->render(painter, QRectF(rect));
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QIconEngine* clone() const override { return new SvgIconEngine(svg_); }
    QString key() const override { return QStringLiteral("TarnSvgIconEngine"); }

private:
    QByteArray svg_;
    std::shared_ptr<QSvgRenderer> renderer_;
};

QIcon drawnCheckMark() {
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(52, 168, 83), 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    path.moveTo(12, 34);
    path.lineTo(27, 49);
    path.lineTo(53, 16);
    painter.drawPath(path);
    return QIcon(pixmap);
}

// The application icon, from the SVG that is also installed for the desktop's menus and docks.
QIcon applicationIcon() {
    QFile file(QStringLiteral(":/icons/com.oskelo.Tarn.svg"));
    if (!file.open(QIODevice::ReadOnly))
        return QIcon();
    return QIcon(new SvgIconEngine(file.readAll()));
}

QIcon folderImage() {
    QIcon icon = QIcon::fromTheme(QStringLiteral("folder"));
    if (icon.isNull())
        icon = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    return icon;
}

} // namespace

QIcon NamedImage::image(const QString& name) {
    static std::map<QString, QIcon> cache;
    if (auto it = cache.find(name); it != cache.end())
        return it->second;
    QIcon icon;
    if (name == QLatin1String("NSFolder"))
        icon = folderImage();
    else if (name == QLatin1String("NSCaution"))
        icon = QIcon::fromTheme(QStringLiteral("dialog-warning"),
                                QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning));
    else if (name == QLatin1String("CheckMarkStroked"))
        icon = drawnCheckMark();
    else if (name == QLatin1String("icon_128x128"))
        icon = applicationIcon();
    else if (auto it = svgImages().find(name); it != svgImages().end())
        icon = QIcon(new SvgIconEngine(QByteArray(it->second)));
    else
        return QIcon();
    cache.emplace(name, icon);
    return icon;
}

namespace {
const QStringList& systemImageNames() {
    static const QStringList names{QStringLiteral("NSFolder"), QStringLiteral("NSCaution"),
                                   QStringLiteral("CheckMarkStroked"), QStringLiteral("icon_128x128")};
    return names;
}
} // namespace

bool NamedImage::exists(const QString& name) {
    return systemImageNames().contains(name) || svgImages().contains(name);
}

QStringList NamedImage::names() {
    QStringList names = systemImageNames();
    for (const auto& [name, svg] : svgImages())
        names.append(name);
    return names;
}
