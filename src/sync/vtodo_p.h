#pragma once

// What the VTODO mapping's files share: vtodo.cpp (the synced fields, reading a task) and vtodowrite.cpp
// (writing a new task and rewriting a server's task). Not for use outside them.

#include "tasks/icalendar.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <algorithm>

// A TEXT value with its escapes read.
QString unescapeText(const QByteArray& value);
// The category that stands for none.
bool isGeneral(const QString& category);

struct ContentLine
{
    QByteArray raw;     // the physical lines as they came, line endings included
    QByteArray logical; // unfolded, without the line ending
    QByteArray name;    // upper case
    qsizetype offset = 0;
    QByteArray component; // for a BEGIN or END line, the component it names

    bool isBegin() const { return name == "BEGIN"; }
    bool isEnd() const { return name == "END"; }
    bool hasValue() const { return logical.contains(':'); }

    QByteArray value() const
    {
        bool quoted = false;
        for (qsizetype i = 0; i < logical.size(); ++i) {
            const char c = logical.at(i);
            if (c == '"') {
                quoted = !quoted;
            } else if (c == ':' && !quoted) {
                return logical.mid(i + 1);
            }
        }
        return {};
    }
};

// The content lines of a text, unfolded and named.
QList<ContentLine> splitLines(const QByteArray& text);

// The components of a text as every reader here sees them (ComponentNesting), and the task in it:
// the first VTODO standing on its own or directly in a calendar standing on its own, which is where
// the calendar reader looks for tasks.
struct Structure
{
    QList<ContentLine> lines;
    // For each line, the component it is in: the index of the BEGIN line of the innermost component
    // open before it (-1 outside all).
    QList<int> parent;
    // For each END line, the components it closes, innermost first; none for a stray END.
    QHash<int, QList<int>> closes;
    // The components still open at the end of the text, innermost first.
    QList<int> openAtEnd;
    int task = -1;     // the BEGIN line of the task
    int taskEnd = -1;  // the line that closes it; -1 when the text ends first
    int todoCount = 0; // the VTODOs where tasks are looked for
    bool wellFormed = true;

    explicit Structure(const QByteArray& text) : lines(splitLines(text))
    {
        ComponentNesting nesting;
        QList<int> open;
        parent.reserve(lines.size());
        for (int i = 0; i < lines.size(); ++i) {
            const ContentLine& line = lines.at(i);
            parent.append(open.isEmpty() ? -1 : open.last());
            if (line.isBegin()) {
                const bool taskPlace =
                    open.isEmpty() || (open.size() == 1 && lines.at(open.first()).component == "VCALENDAR");
                if (taskPlace && line.component == "VTODO" && ++todoCount == 1) {
                    task = i;
                }
                nesting.begin(line.component);
                open.append(i);
            } else if (line.isEnd()) {
                const int n = nesting.closes(line.component);
                wellFormed = wellFormed && n == 1;
                QList<int>& closed = closes[i];
                for (int k = 0; k < n; ++k) {
                    closed.append(open.takeLast());
                    nesting.closeInnermost();
                    if (closed.last() == task) {
                        taskEnd = i;
                    }
                }
            }
        }
        openAtEnd = QList<int>(open.rbegin(), open.rend());
        wellFormed = wellFormed && open.isEmpty();
    }

    const QByteArray& componentName(int begin) const { return lines.at(begin).component; }
};
