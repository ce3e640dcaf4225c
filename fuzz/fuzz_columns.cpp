// Columns files: whatever a columns file holds, the columns written from it read back the same.
#include "fuzzsupport.h"
#include "listview/listcolumn.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ListColumns columns = ParseColumnsLines(FuzzLines(data, size));
    const QStringList written = FormatColumnsLines(columns);
    const ListColumns again = ParseColumnsLines(DecodeLines(EncodeLines(written)));
    RequireSameLines(written, FormatColumnsLines(again), "columns");
    if (again != columns) {
        std::fprintf(stderr, "columns: the parsed columns differ after the round trip\n");
        std::abort();
    }
    return 0;
}
