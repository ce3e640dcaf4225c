// The multistatus answers of a CalDAV server (PROPFIND, calendar-query, sync-collection): whatever
// the body holds, ParseMultiStatus returns in bounded time without a fault, no member it gives has an
// href holding a byte no address has, and each member's calendar data is read by ParseTodo in bounded
// time too.
#include "fuzzsupport.h"
#include "sync/caldavclient.h"
#include "sync/vtodo.h"

#include <chrono>

namespace {
// One input taking longer than this is a finding: reading an answer is meant to be linear in it.
constexpr auto kMaxTimePerInput = std::chrono::seconds(2);
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzRun();
    const auto start = std::chrono::steady_clock::now();
    const DavMultiStatus status = ParseMultiStatus(FuzzBytes(data, size));
    for (const DavProps& response : status.responses) {
        for (const QChar c : response.href) {
            if (c == QChar(QChar::ReplacementCharacter) || c.unicode() < 0x20 || c.unicode() == 0x7f) {
                FuzzFail("ParseMultiStatus",
                         QStringLiteral("a member's href holds bytes no address has: ") + response.href.left(200));
            }
        }
        if (!response.calendarData.isEmpty()) {
            const ParsedTodo parsed = ParseTodo(response.calendarData);
            if (parsed.problem.isEmpty() && parsed.fields.description.contains(QChar(0))) {
                FuzzFail("ParseTodo", QStringLiteral("a NUL in the description of ") + response.href);
            }
        }
    }
    if (std::chrono::steady_clock::now() - start > kMaxTimePerInput) {
        FuzzFail("time", QStringLiteral("one input of %1 bytes took more than 2 s").arg(size));
    }
    return 0;
}
