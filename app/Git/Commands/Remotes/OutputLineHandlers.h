#pragma once

// Line filters for GitRequest::execute(stdoutPipeHandler, stderrPipeHandler, ...): each writes a line of
// git's output into the job's output and answers whether the runner keeps it in the text it collects.
// Lines come without their line ends.

#include <QString>

#include "Jobs/JobMonitor.h"

// Appends the line and a line feed to the job's output; keeps it.
bool appendOutputLine(const QString& line, JobMonitor& monitor);
// A progress line only moves the job's progress and is dropped; any other line as appendOutputLine.
bool appendProgressOrOutputLine(const QString& line, JobMonitor& monitor);
// As appendProgressOrOutputLine, and a line that is blank is dropped as well.
bool appendNonEmptyProgressOrOutputLine(const QString& line, JobMonitor& monitor);
