// The categories file: whatever it holds, the list written from it loads back as the same list.
#include "fuzzsupport.h"
#include "tasks/categories.h"

#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CategoryList first(QStringLiteral("/nonexistent"));
    first.loadFromLines(FuzzLines(data, size));
    QStringList written = first.toLines();

    CategoryList second(QStringLiteral("/nonexistent"));
    second.loadFromLines(DecodeLines(EncodeLines(written)));
    QStringList again = second.toLines();
    // The record count (deleted records included) is written for older readers and never read back.
    written.removeAt(1);
    again.removeAt(1);
    RequireSameLines(written, again, "categories");
    return 0;
}
