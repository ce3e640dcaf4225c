#include "clicommands.h"
#include "clisession.h"
#include "common/textfiles.h"
#include "notes/padstore.h"

#include <QFileInfo>

#include <functional>

namespace cli {
namespace {
int run(CliSession& session)
{
    session.requireWords(1);
    const QString needle = session.args().words.join(u' ');
    QTextStream& out = session.out();
    auto searchLines = [&](const QString& text, const std::function<void(qsizetype, const QString&)>& hit) {
        const QStringList lines = SplitTextLines(text);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines.at(i).contains(needle, Qt::CaseInsensitive)) {
                hit(i + 1, lines.at(i));
            }
        }
    };
    const PadStore::Paths paths = PadStore::Paths::current();
    if (QFileInfo::exists(paths.padsFile) || QFileInfo::exists(paths.legacyFile)) {
        PadStore store(paths);
        store.LoadPads();
        for (const QString& name : store.tree()) {
            const TPadEntry* pad = store.FindPadByName(name);
            if (!pad || pad->fn.isEmpty()) {
                continue;
            }
            searchLines(ReadText(pad->fn), [&](qsizetype line, const QString& text) {
                out << "note " << name << ':' << line << ": " << text << '\n';
            });
        }
    }
    const QString draft = session.folder() + QStringLiteral("draftpad.txt");
    if (QFileInfo::exists(draft)) {
        searchLines(ReadText(draft),
                    [&](qsizetype line, const QString& text) { out << "draft pad:" << line << ": " << text << '\n'; });
    }
    TaskFilter all;
    all.status = TaskStatus::Both;
    all.keyword = needle;
    for (const ListRow& r : session.listRows(all)) {
        out << "task " << r.id << ": " << r.description << '\n';
    }
    return Success;
}
} // namespace

extern const CliCommand kSearchCommand;
const CliCommand kSearchCommand{"search",
                                "search TEXT...",
                                "Finds TEXT in the notes, the draft pad and the task descriptions (case ignored).",
                                {},
                                run};
} // namespace cli
