#!/usr/bin/env python3
"""Checks that the program's texts are translatable and translated.

  check_translations.py lupdate LUPDATE SRC_DIR TS_FILE
      Runs lupdate over SRC_DIR into a temporary .ts and fails when a text found there is missing from
      TS_FILE (the committed file is stale: run the rizoz_lupdate target) or is not finished in it
      (empty or unfinished: translate it with Qt Linguist).
  check_translations.py scan ROOT DONE_LIST
      Fails when, in the folders and files DONE_LIST names (relative to ROOT), a string literal with
      words in it reaches a user-visible sink (setText, setToolTip, message helpers, menu captions,
      label and button constructors...) without tr(), QT_TR_NOOP, QT_TRANSLATE_NOOP or
      QCoreApplication::translate. A line ending in the comment "// i18n: stored key" (a text that is
      also a value kept in files or compared with one) is let through.
"""
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET


def message_key(context, message):
    source = message.find("source")
    comment = message.find("comment")
    return (context, "".join(source.itertext()) if source is not None else "",
            "".join(comment.itertext()) if comment is not None else "")


def read_ts(path):
    """{(context, source, comment): translation element} of the live (not obsolete) messages."""
    messages = {}
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name") or ""
        for message in context.iter("message"):
            translation = message.find("translation")
            if translation is not None and translation.get("type") in ("obsolete", "vanished"):
                continue
            messages[message_key(name, message)] = translation
    return messages


def finished(translation):
    if translation is None or translation.get("type") == "unfinished":
        return False
    forms = translation.findall("numerusform")
    texts = ["".join(f.itertext()) for f in forms] if forms else ["".join(translation.itertext())]
    return all(t.strip() for t in texts)


def check_lupdate(lupdate, src, ts):
    with tempfile.TemporaryDirectory() as tmp:
        fresh = os.path.join(tmp, "fresh.ts")
        subprocess.run([lupdate, "-silent", "-no-obsolete", "-locations", "none", "-extensions", "cpp,h", src,
                        "-ts", fresh], check=True)
        found = read_ts(fresh)
    committed = read_ts(ts)
    problems = []
    for key in sorted(found):
        context, source, comment = key
        where = f"{context}: {source!r}" + (f" ({comment})" if comment else "")
        if key not in committed:
            problems.append(f"missing from {os.path.basename(ts)} (run the rizoz_lupdate target): {where}")
        elif not finished(committed[key]):
            problems.append(f"not translated in {os.path.basename(ts)}: {where}")
    for problem in problems:
        print(problem)
    print(f"{len(found)} texts, {len(problems)} problems")
    return 1 if problems else 0


SINKS = re.compile(
    r"(?:\b(?:setText|setWindowTitle|setToolTip|setPlaceholderText|setStatusTip|setWhatsThis|setAccessibleName|"
    r"setAccessibleDescription|setTitle|setLabelText|setHeaderLabels?|setPlainText|setHtml|addAction|addMenu|"
    r"addItems?|addTab|insertItem|setTabText|setItemText|setName|"
    r"ShowInfo|ShowError|ShowWarning|AskYesNoCancel|AskOkCancel|InputText|showInfo|showError|showWarning|"
    r"showInfoWithButton|askYesNoCancel|askOkCancel|inputText|showAlert|askSaveFileName|askOpenFileName|"
    r"information|warning|critical|question)"
    r"|\bnew\s+(?:QLabel|QPushButton|QCheckBox|QRadioButton|QGroupBox|QToolButton|QCommandLinkButton|QAction|QMenu)"
    r"|\b(?:QLabel|QPushButton|QCheckBox|QRadioButton|QGroupBox|QAction|QMenu)\s+\w+)\s*\(")
WRAPPERS = re.compile(r"\b(?:tr|translate|QT_TR_NOOP|QT_TRANSLATE_NOOP|QT_TR_N_NOOP|QT_TRANSLATE_N_NOOP)\s*\(")
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
WORDS = re.compile(r"[A-Za-z]{2,}")
EXEMPT = "// i18n: stored key"


def strip_comments(text):
    """Blanks comments (keeping line breaks and string literals) so positions map to lines."""
    out, i, n = [], 0, len(text)
    while i < n:
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            keep = text[i:end] if text[i:end].strip() == EXEMPT else " " * (end - i)
            out.append(keep)
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("".join(c if c == "\n" else " " for c in text[i:end]))
            i = end
        elif text[i] in "\"'":
            quote, j = text[i], i + 1
            while j < n and text[j] != quote:
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def call_arguments(text, open_paren):
    """The text between a call's parentheses, skipping string literals."""
    depth, i = 0, open_paren
    while i < len(text):
        c = text[i]
        if c == '"':
            i += 1
            while i < len(text) and text[i] != '"':
                i += 2 if text[i] == "\\" else 1
        elif c == "(":
            depth += 1
        elif c == ")":
            depth -= 1
            if depth == 0:
                return text[open_paren + 1:i]
        i += 1
    return text[open_paren + 1:]


def top_level_arguments(arguments):
    """The arguments split at the commas outside parentheses, braces and literals."""
    parts, depth, start, i = [], 0, 0, 0
    while i < len(arguments):
        c = arguments[i]
        if c == '"':
            i += 1
            while i < len(arguments) and arguments[i] != '"':
                i += 2 if arguments[i] == "\\" else 1
        elif c in "({[":
            depth += 1
        elif c in ")}]":
            depth -= 1
        elif c == "," and depth == 0:
            parts.append(arguments[start:i])
            start = i + 1
        i += 1
    parts.append(arguments[start:])
    return parts


def without_wrapped(arguments):
    """The arguments with every tr(...)-like call removed."""
    while True:
        match = WRAPPERS.search(arguments)
        if not match:
            return arguments
        inner = call_arguments(arguments, match.end() - 1)
        arguments = arguments[:match.start()] + arguments[match.end() + len(inner) + 1:]


def unwrapped_texts(text):
    """(line, literal) for each visible-sink literal in the C++ text that is not translatable."""
    code = strip_comments(text)
    lines = code.split("\n")
    found = []
    for match in SINKS.finditer(code):
        line = code.count("\n", 0, match.start()) + 1
        arguments = call_arguments(code, match.end() - 1)
        last_line = line + arguments.count("\n")
        # A combo box item's user data (its stored value) is not shown: only the text counts.
        if re.match(r"\b(?:addItem|insertItem)\b", match.group(0)):
            parts = top_level_arguments(arguments)
            arguments = parts[1] if match.group(0).startswith("insertItem") and len(parts) > 1 else parts[0]
        if any(l.rstrip().endswith(EXEMPT) for l in lines[line - 1:last_line]):
            continue
        for literal in LITERAL.findall(without_wrapped(arguments)):
            # Markup and file name extensions (".png") are no words.
            if WORDS.search(re.sub(r"<[^>]*>|^\.\w+$", "", literal)):
                found.append((line, literal))
    return found


def check_scan(root, done_list):
    paths = []
    with open(done_list, encoding="utf-8") as f:
        for entry in f:
            entry = entry.strip()
            if not entry or entry.startswith("#"):
                continue
            full = os.path.join(root, entry)
            if os.path.isdir(full):
                paths += sorted(os.path.join(full, name) for name in os.listdir(full)
                                if name.endswith((".cpp", ".h")))
            elif os.path.isfile(full):
                paths.append(full)
            else:
                print(f"{done_list}: no such folder or file: {entry}")
                return 1
    problems = 0
    for path in paths:
        with open(path, encoding="utf-8") as f:
            for line, literal in unwrapped_texts(f.read()):
                print(f"{os.path.relpath(path, root)}:{line}: not translatable: \"{literal}\"")
                problems += 1
    print(f"{len(paths)} files, {problems} untranslatable texts")
    return 1 if problems else 0


def main(argv):
    if len(argv) == 5 and argv[1] == "lupdate":
        return check_lupdate(argv[2], argv[3], argv[4])
    if len(argv) == 4 and argv[1] == "scan":
        return check_scan(argv[2], argv[3])
    if len(argv) == 2 and argv[1] == "selftest":
        return selftest()
    print(__doc__)
    return 2


def selftest():
    """The scanner on small pieces of code whose answer is known: a wrong regex passes everything."""
    cases = [
        ('label->setText("Hello world");', ["Hello world"]),
        ('label->setText(tr("Hello world"));', []),
        ('ShowError(QStringLiteral("Saving to ") + fn + QStringLiteral(" FAILED"));', ["Saving to ", " FAILED"]),
        ('ShowError(tr("Saving to %1 failed").arg(QStringLiteral("x")));', []),
        ('auto* b = new QPushButton(QStringLiteral("Go"), this);', ["Go"]),
        ('QAction* a = menu->addAction(u"Save chart"_qs);', ["Save chart"]),
        ('box->addItem("All"); // i18n: stored key', []),
        ('box->addItem("All");', ["All"]),
        ('box->addItem(tr("All"), QStringLiteral("All"));', []),
        ('box->addItems({QStringLiteral("One"), tr("Two")});', ["One"]),
        ('// label->setText("in a comment");', []),
        ('w->setObjectName("lbReportStats");', []),
        ('w->setText(QCoreApplication::translate("Ctx", "Words"));', []),
        ('new QLabel(QString("  ") + title, parent);', []),
        ('askSaveFileName(tr("Save"), title + ".png", tr("PNG image (*.png)"));', []),
        ('new QLabel(QStringLiteral("<a href=\\"#\\">") + text + QStringLiteral("</a>"), parent);', []),
        ('dialog->setWindowTitle(\n    QStringLiteral("Keyboard "\n                   "shortcuts"));', ["Keyboard ", "shortcuts"]),
    ]
    failures = 0
    for code, expected in cases:
        got = [literal for _, literal in unwrapped_texts(code)]
        if got != expected:
            print(f"scanner: {code!r}: expected {expected}, found {got}")
            failures += 1
    print(f"{len(cases)} scanner cases, {failures} wrong")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
