/*
 * Builds the text of an exception report and gathers the machine facts it shows.
 * BuildExceptionReport lays out the thread ids, one section per stack, then an "Addition info"
 * block. It fills both the uploaded report and the shorter details list for the window.
 * SystemLine, ProcessorLine and MemoryLine read uname, the os-release file and /proc.
 * OperatingSystemText and MachineFactsText give shorter summaries for the upload form.
 * DescribeException rethrows an exception_ptr to learn its demangled type and message.
 */
#include "exceptionreport.h"

#include "common/apperror.h"
#include "common/encodings.h"

#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <sys/utsname.h>
#include <unistd.h>

namespace {
// The report gets "[name]", the frames and a blank separator line. The details get only the
// frames, twice when twiceInDetails is set.
void appendStack(ExceptionReportText& text, const QString& name, const QStringList& frames, bool twiceInDetails)
{
    text.report.append(u'[' + name + u']');
    text.report.append(frames);
    text.report.append(QString());
    text.details.append(frames);
    if (twiceInDetails) {
        text.details.append(frames);
    }
}

QString readProcFile(const QString& path)
{
    // /proc files report a size of 0: read them to the end instead of trusting the size.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // An unreadable file gives an empty string, so every value parsed from it is empty or 0.
    return QString::fromUtf8(file.readAll());
}

// The value of "key : value" (cpuinfo) or "key: value" (meminfo) lines; the first one found.
QString procValue(const QString& text, const QString& key)
{
    // Anchored at line start, so the key "model" would not match "model name :". In cpuinfo the
    // first match is the first processor's value.
    const QRegularExpression re(u'^' + QRegularExpression::escape(key) + QStringLiteral("\\s*:\\s*(.*)$"),
                                QRegularExpression::MultilineOption);
    const auto match = re.match(text);
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

qint64 meminfoBytes(const QString& text, const QString& key)
{
    // "MemTotal:       16314124 kB"
    const QString value = procValue(text, key);
    // The first space-separated word is the number: "16314124 kB" gives 16314124 * 1024 =
    // 16705662976 bytes. A missing key gives 0.
    return value.section(u' ', 0, 0).toLongLong() * 1024;
}

QString releaseValue(const QString& key)
{
    // The first file that can be read and is not empty decides, even when the key is absent from
    // it.
    for (const QString& path : {QStringLiteral("/etc/os-release"), QStringLiteral("/usr/lib/os-release")}) {
        const QString text = readProcFile(path);
        if (text.isEmpty()) {
            continue;
        }
        // Quotes around the value are optional and dropped: KEY="Some OS 1" yields Some OS 1.
        const QRegularExpression re(u'^' + key + QStringLiteral("=\"?([^\"\\n]*)\"?$"),
                                    QRegularExpression::MultilineOption);
        const auto match = re.match(text);
        return match.hasMatch() ? match.captured(1) : QString();
    }
    return {};
}

QString demangle(const char* name)
{
    int status = 0;
    // The demangled buffer is malloc'd and released with std::free. On failure status is nonzero
    // and the raw name is returned.
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && plain ? QString::fromLocal8Bit(plain.get()) : QString::fromLocal8Bit(name);
}
} // namespace

QString MessageWithFullStop(const QString& message)
{
    // "Disk full" becomes "Disk full."; an empty message becomes ".".
    return message.endsWith(u'.') ? message : message + u'.';
}

ExceptionReportText BuildExceptionReport(const TExceptionX& x, const ReportEnvironment& env)
{
    ExceptionReportText text;
    // Carriage returns are chopped so a CRLF message gives the same detail lines as an LF one.
    text.details = x._exceptionMessage.split(u'\n');
    for (QString& line : text.details) {
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
    }
    text.report.append(QStringLiteral("Main thread Id: %1").arg(env.mainThreadId));
    text.report.append(QStringLiteral("Exception thread Id: %1").arg(x._threadId));
    text.report.append(QString());

    // The raising stack is headed "main thread" when ids match. Otherwise it uses the trimmed
    // class name, or "exception thread" when that is blank.
    const bool onMainThread = x._threadId == env.mainThreadId;
    QString header = QStringLiteral("main thread");
    if (!onMainThread) {
        header =
            x._threadClassName.trimmed().isEmpty() ? QStringLiteral("exception thread") : x._threadClassName.trimmed();
    }
    appendStack(text, header, x._threadStackList, true);
    if (!onMainThread && !env.mainThreadStack.isEmpty()) {
        appendStack(text, QStringLiteral("main thread"), env.mainThreadStack, false);
    }
    for (const ThreadStack& other : env.otherThreads) {
        appendStack(text, other.name, other.frames, false);
    }

    text.report.append(QStringLiteral("Addition info:"));
    text.report.append(QStringLiteral("Date: %1.").arg(env.dateText));
    text.report.append(QStringLiteral("Application title: %1").arg(env.applicationTitle));
    text.report.append(QStringLiteral("Application file: %1").arg(env.applicationFile));
    text.report.append(QStringLiteral("ShutdownSignal: %1").arg(env.shutdownSignal ? u"True" : u"False"));
    text.report.append(QStringLiteral("Exception class: %1").arg(x._exceptionClassName));
    text.report.append(QStringLiteral("Exception message: %1").arg(MessageWithFullStop(x._exceptionMessage)));
    text.report.append(QStringLiteral("Exception address: 0x%1")
                           .arg(QString::number(x._exceptionExceptAddr, 16).rightJustified(16, u'0')));
    if (!x.FLastActiveControl.isEmpty()) {
        text.report.append(QStringLiteral("Focused control: %1").arg(x.FLastActiveControl));
    }
    text.report.append(env.systemLine);
    text.report.append(env.processorLine);
    text.report.append(env.memoryLine);
    text.report.append(env.displayLine);
    return text;
}

QString SystemLine()
{
    utsname names = {};
    uname(&names);
    const QString release = QString::fromLocal8Bit(names.release);
    // The part of the release before the first "-" is split on dots: "6.5.0-21" gives 6, 5 and 0.
    // A missing part reads as 0.
    const QStringList parts = release.section(u'-', 0, 0).split(u'.');
    const int major = parts.value(0).toInt();
    const int minor = parts.value(1).toInt();
    const int build = parts.value(2).toInt();
    QString product = releaseValue(QStringLiteral("PRETTY_NAME"));
    if (product.isEmpty()) {
        product = QSysInfo::prettyProductName();
    }
    return QStringLiteral("System   : %1 %2, Version: %3.%4, Build: %5, \"%6\"")
        .arg(product, QStringLiteral("Workstation"))
        .arg(major)
        .arg(minor)
        .arg(QString::number(build, 16), QString::fromLocal8Bit(names.version));
}

QString ProcessorLine()
{
    const QString info = readProcFile(QStringLiteral("/proc/cpuinfo"));
    const QString vendor = procValue(info, QStringLiteral("vendor_id"));
    const QString name = procValue(info, QStringLiteral("model name"));
    // Rounded to whole MHz: 2893.6 becomes 2894; a missing value gives 0.
    const int mhz = qRound(procValue(info, QStringLiteral("cpu MHz")).toDouble());
    const QStringList flags = procValue(info, QStringLiteral("flags")).split(u' ', Qt::SkipEmptyParts);
    QString line = QStringLiteral("Processor: %1, %2, %3 MHz").arg(vendor, name).arg(mhz);
    if (procValue(info, QStringLiteral("fdiv_bug")) == u"yes") {
        line += QStringLiteral(" [FDIV Bug]");
    }
    // The report's feature names and the kernel's flags for them, in the report's order.
    static const std::pair<const char*, const char*> features[] = {
        {" MMXex", "mmxext"},      {" MMX", "mmx"},      {" SSE", "sse"},      {" SSE2", "sse2"},   {" SSE3", "pni"},
        {" SSSE3", "ssse3"},       {" SSE41", "sse4_1"}, {" SSE42", "sse4_2"}, {" SSE4A", "sse4a"}, {" SSE5", "xop"},
        {" 3DNow!ex", "3dnowext"}, {" 3DNow!", "3dnow"}, {" 64 bits", "lm"},   {" DEP", "nx"}};
    for (const auto& [text, flag] : features) {
        if (flags.contains(QLatin1String(flag))) {
            line += QLatin1String(text);
        }
    }
    return line;
}

QString MemoryLine()
{
    const QString info = readProcFile(QStringLiteral("/proc/meminfo"));
    // MemAvailable is shown as the free amount.
    return QStringLiteral("Memory: %1; free %2")
        .arg(SizeText(meminfoBytes(info, QStringLiteral("MemTotal"))),
             SizeText(meminfoBytes(info, QStringLiteral("MemAvailable"))));
}

QString DisplayLine(int width, int height, int depth)
{
    return QStringLiteral("Display  : %1x%2 pixels, %3 bpp").arg(width).arg(height).arg(depth);
}

QString OperatingSystemText()
{
    return QSysInfo::prettyProductName() + QStringLiteral(", kernel ") + QSysInfo::kernelVersion();
}

QString MachineFactsText()
{
    const QString cpu = procValue(readProcFile(QStringLiteral("/proc/cpuinfo")), QStringLiteral("model name"));
    const qint64 memory = meminfoBytes(readProcFile(QStringLiteral("/proc/meminfo")), QStringLiteral("MemTotal"));
    return OperatingSystemText() + QStringLiteral("; ") + QSysInfo::currentCpuArchitecture() + QStringLiteral("; ") +
           cpu + QStringLiteral("; ") + SizeText(memory);
}

CaughtException DescribeException(const std::exception_ptr& error)
{
    CaughtException result;
    // A null pointer gives class "unknown" and an empty message.
    if (!error) {
        result.className = QStringLiteral("unknown");
        return result;
    }
    try {
        std::rethrow_exception(error);
    } catch (...) {
        // Asked inside catch(...), where an exception is being handled, which
        // __cxa_current_exception_type needs.
        const std::type_info* type = abi::__cxa_current_exception_type();
        result.className = type != nullptr ? demangle(type->name()) : QStringLiteral("unknown");
        try {
            // Rethrown to pick the message by type: AppError is tried first and gives message(),
            // then std::exception gives what(), and anything else gets fixed text.
            throw;
        } catch (const AppError& e) {
            result.message = e.message();
        } catch (const std::exception& e) {
            result.message = QString::fromLocal8Bit(e.what());
        } catch (...) {
            result.message = QStringLiteral("Unknown exception");
        }
    }
    return result;
}
