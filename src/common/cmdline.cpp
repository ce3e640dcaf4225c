/*
 * Looks up switches and their values in the program's parameters, or in the list a test set. Once
 * set, that list replaces the real arguments for the rest of the run.
 */
#include "cmdline.h"

#include <QCoreApplication>

#include <optional>

namespace {
// Empty means no override; a set but empty list still overrides.
std::optional<QStringList> g_parameters;

QString withSlash(const QString& s)
{
    return s.startsWith(u'/') ? s : QStringLiteral("/") + s;
}
} // namespace

QStringList CommandLineParameters()
{
    if (g_parameters) {
        return *g_parameters;
    }
    return QCoreApplication::arguments().mid(1);
}

void SetCommandLineParameters(const QStringList& parameters)
{
    g_parameters = parameters;
}

int SwitchIndex(const QString& name)
{
    const QStringList parameters = CommandLineParameters();
    const QString slashed = withSlash(name);
    for (int i = 0; i < parameters.size(); ++i) {
        // With name "debug", "debug" matches exactly and "/debug" matches once both carry a slash;
        // the first match wins.
        if (parameters.at(i) == name || withSlash(parameters.at(i)) == slashed) {
            return i;
        }
    }
    return -1;
}

bool HasSwitch(const QString& name)
{
    return SwitchIndex(name) != -1;
}

QString SwitchValue(const QString& name)
{
    const QString bare = name.startsWith(u'/') ? name.mid(1) : name;
    for (const QString& parameter : CommandLineParameters()) {
        const QString p = parameter.startsWith(u'/') ? parameter.mid(1) : parameter;
        const qsizetype eq = p.indexOf(u'=');
        const qsizetype colon = p.indexOf(u':');
        qsizetype sep = eq;
        // Whichever of ":" and "=" comes first separates name from value: "/path:C=1" gives name
        // "path" and value "C=1". A later parameter is used only if earlier ones don't match.
        if (colon >= 0 && (eq < 0 || colon < eq)) {
            sep = colon;
        }
        if (sep >= 0 && p.left(sep) == bare) {
            return p.mid(sep + 1);
        }
    }
    return {};
}
