<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CaptionedPanel</name>
    <message>
        <location filename="../src/tasks/ui/captionedpanel.cpp" line="+30"/>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Closes the panel (Esc)</source>
        <translation>Schließt den Bereich (Esc)</translation>
    </message>
</context>
<context>
    <name>CommandMenus</name>
    <message>
        <location filename="../src/app/ui/commandmenus.cpp" line="+21"/>
        <source>&amp;Go</source>
        <translation>&amp;Gehe zu</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Tasks</source>
        <translation>&amp;Aufgaben</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Notes</source>
        <translation>&amp;Notizen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>F&amp;ind</source>
        <translation>&amp;Suchen</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>F2, double-click</source>
        <translation>F2, Doppelklick</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Edit the selected task&apos;s description</source>
        <translation>Beschreibung der ausgewählten Aufgabe bearbeiten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Delete</source>
        <comment>the key</comment>
        <translation>Entf</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Delete the selected task (task list)</source>
        <translation>Ausgewählte Aufgabe löschen (Aufgabenliste)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Undo the last task change (task page)</source>
        <translation>Letzte Änderung an einer Aufgabe rückgängig machen (Aufgabenseite)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Redo the task change taken back (task page)</source>
        <translation>Rückgängig gemachte Änderung wiederherstellen (Aufgabenseite)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Enter</source>
        <comment>the key</comment>
        <translation>Eingabe</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Search (search box)</source>
        <translation>Suchen (Suchfeld)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Save the description being edited (description editor)</source>
        <translation>Bearbeitete Beschreibung speichern (Beschreibungseditor)</translation>
    </message>
    <message>
        <location line="+47"/>
        <source>About</source>
        <translation>Info</translation>
    </message>
    <message>
        <location line="+17"/>
        <location line="+4"/>
        <source>Keyboard shortcuts</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Keys</source>
        <translation>Tasten</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Command</source>
        <translation>Befehl</translation>
    </message>
</context>
<context>
    <name>DraftPadPage</name>
    <message>
        <location filename="../src/notes/ui/draftpadpage.cpp" line="+105"/>
        <source>Draft pad</source>
        <translation>Entwurf</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Saves itself as you type</source>
        <translation>Speichert sich beim Schreiben selbst</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Move to pad</source>
        <translation>In Notizblock verschieben</translation>
    </message>
    <message>
        <location line="+101"/>
        <source>Could not archive the backup folder: </source>
        <translation>Der Sicherungsordner konnte nicht archiviert werden: </translation>
    </message>
</context>
<context>
    <name>DueFieldsEditor</name>
    <message>
        <location filename="../src/tasks/ui/duefieldseditor.cpp" line="+165"/>
        <source>Calendar</source>
        <translation>Kalender</translation>
    </message>
</context>
<context>
    <name>EditTaskPanel</name>
    <message>
        <location filename="../src/tasks/ui/edittaskpanel.cpp" line="+22"/>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The task&apos;s text; Ctrl+S or Ctrl+Enter saves it, Esc closes the panel</source>
        <translation>Der Text der Aufgabe; Strg+S oder Strg+Eingabe speichert ihn, Esc schließt den Bereich</translation>
    </message>
</context>
<context>
    <name>EditorToolBar</name>
    <message>
        <location filename="../src/notes/ui/editortoolbar.cpp" line="+106"/>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cut</source>
        <translation>Ausschneiden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Clear selection</source>
        <translation>Auswahl löschen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Redo</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;word wrap</source>
        <translation>&amp;Zeilenumbruch</translation>
    </message>
</context>
<context>
    <name>HelpMenu</name>
    <message>
        <location filename="../src/app/ui/helpmenu.cpp" line="+31"/>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Keyboard shortcuts</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Feedback</source>
        <translation>Rückmeldung</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Support forums</source>
        <translation>Supportforen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>No vendor server is configured, so there is no support forum to open.</source>
        <translation>Es ist kein Herstellerserver eingerichtet, daher gibt es kein Supportforum zum Öffnen.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Check for Updates...</source>
        <translation>Nach Updates suchen...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>About</source>
        <translation>Info</translation>
    </message>
</context>
<context>
    <name>ImportTasksDialog</name>
    <message>
        <location filename="../src/tasks/ui/importtasksdialog.cpp" line="+80"/>
        <source>Tasks to import</source>
        <translation>Zu importierende Aufgaben</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Problems</source>
        <translation>Probleme</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>&amp;Format:</source>
        <translation>&amp;Format:</translation>
    </message>
</context>
<context>
    <name>MaintenancePage</name>
    <message>
        <location filename="../src/app/ui/maintenancepage.cpp" line="+58"/>
        <source>Column layout</source>
        <translation>Spaltenanordnung</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The task list&apos;s columns, one a line</source>
        <translation>Die Spalten der Aufgabenliste, eine pro Zeile</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Deleted notes found</source>
        <translation>Gefundene gelöschte Notizen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The note files &quot;Get Deleted Notes&quot; found, one a line; &quot;Recover Deleted Notes&quot; brings them back</source>
        <translation>Die von „Get Deleted Notes“ gefundenen Notizdateien, eine pro Zeile; „Recover Deleted Notes“ stellt sie wieder her</translation>
    </message>
</context>
<context>
    <name>ManageCategoriesPage</name>
    <message>
        <location filename="../src/tasks/ui/managecategoriespage.cpp" line="+100"/>
        <source>Categories</source>
        <translation>Kategorien</translation>
    </message>
</context>
<context>
    <name>NotePanel</name>
    <message>
        <location filename="../src/notes/ui/notepanel.cpp" line="+29"/>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Close note</source>
        <translation>Notiz schließen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Closes the note (Ctrl+F4)</source>
        <translation>Schließt die Notiz (Strg+F4)</translation>
    </message>
</context>
<context>
    <name>NotesArea</name>
    <message>
        <location filename="../src/notes/ui/notesarea.cpp" line="+177"/>
        <source>No notes yet — click &quot;Add note&quot; to write the first one</source>
        <translation>Noch keine Notizen – klicken Sie auf „Notiz hinzufügen“, um die erste zu schreiben</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>No note is open — double-click one in the list to open it</source>
        <translation>Keine Notiz geöffnet – doppelklicken Sie auf eine in der Liste, um sie zu öffnen</translation>
    </message>
</context>
<context>
    <name>PadsPage</name>
    <message>
        <location filename="../src/notes/ui/deletednoteswindow.cpp" line="+22"/>
        <location line="+4"/>
        <source>Deleted notes</source>
        <translation>Gelöschte Notizen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>There are no deleted notes to restore.</source>
        <translation>Es gibt keine gelöschten Notizen zum Wiederherstellen.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <location line="+2"/>
        <location filename="../src/notes/ui/padspage.cpp" line="+224"/>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <location filename="../src/notes/ui/padspage.cpp" line="-81"/>
        <source>Add note</source>
        <translation>Notiz hinzufügen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Add a note (Ctrl+Shift+N)</source>
        <translation>Eine Notiz hinzufügen (Strg+Umschalt+N)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Delete note</source>
        <translation>Notiz löschen</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+75"/>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <location line="-74"/>
        <source>Close all</source>
        <translation>Alle schließen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Deleted notes...</source>
        <translation>Gelöschte Notizen...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Bring back a deleted note</source>
        <translation>Eine gelöschte Notiz zurückholen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Load</source>
        <translation>Laden</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Autosave enabled</source>
        <translation>Automatisch speichern</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Maximize all notes</source>
        <translation>Alle Notizen maximieren</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Notes</source>
        <translation>Notizen</translation>
    </message>
    <message>
        <location line="+11"/>
        <location line="+36"/>
        <source>Move Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <location line="-34"/>
        <location line="+35"/>
        <source>Move Down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <location filename="../src/notes/ui/padspagecommands.cpp" line="+298"/>
        <source>Restored the note %1.</source>
        <translation>Die Notiz %1 wurde wiederhergestellt.</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Restored the notes %1.</source>
        <translation>Die Notizen %1 wurden wiederhergestellt.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source> Double-click it in the list of notes to open it.</source>
        <translation> Doppelklicken Sie in der Notizliste darauf, um sie zu öffnen.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <location filename="../src/notes/ui/editortoolbar.cpp" line="+70"/>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Redo</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cut</source>
        <translation>Ausschneiden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+4"/>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <location line="-3"/>
        <location line="+2"/>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Select All</source>
        <translation>Alles auswählen</translation>
    </message>
</context>
<context>
    <name>QuickFilterButton</name>
    <message>
        <location filename="../src/listview/ui/quickfilterbutton.cpp" line="+12"/>
        <source>Filter by a value of this column</source>
        <translation>Nach einem Wert dieser Spalte filtern</translation>
    </message>
</context>
<context>
    <name>SearchPanel</name>
    <message>
        <location filename="../src/search/ui/searchpanel.cpp" line="+106"/>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Searches the tasks, the notes and the draft pad; Enter searches</source>
        <translation>Durchsucht die Aufgaben, die Notizen und den Entwurf; Eingabe startet die Suche</translation>
    </message>
</context>
<context>
    <name>SettingsPanel</name>
    <message>
        <location filename="../src/app/ui/settingspanel.cpp" line="+34"/>
        <location line="+1"/>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Closes the settings (Esc)</source>
        <translation>Schließt die Einstellungen (Esc)</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Settings pages</source>
        <translation>Einstellungsseiten</translation>
    </message>
</context>
<context>
    <name>StatisticsPage</name>
    <message>
        <location filename="../src/stats/ui/statisticspage.cpp" line="+38"/>
        <source>New tasks</source>
        <translation>Neue Aufgaben</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Completed tasks</source>
        <translation>Erledigte Aufgaben</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cumulative progress</source>
        <translation>Fortschritt (kumuliert)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Open tasks by category</source>
        <translation>Offene Aufgaben nach Kategorie</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Statistics</source>
        <translation>Statistik</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Open tasks by age</source>
        <translation>Offene Aufgaben nach Alter</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>First entered</source>
        <translation>Zuerst erfasst</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Last entered</source>
        <translation>Zuletzt erfasst</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>First completed</source>
        <translation>Zuerst erledigt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Last completed</source>
        <translation>Zuletzt erledigt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Tasks</source>
        <translation>Aufgaben</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+2"/>
        <source>Category</source>
        <translation>Kategorie</translation>
    </message>
    <message>
        <location line="-1"/>
        <source>Open tasks</source>
        <translation>Offene Aufgaben</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>First entry</source>
        <translation>Erster Eintrag</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Entered</source>
        <translation>Erfasst</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Completed</source>
        <translation>Erledigt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Open</source>
        <translation>Offen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>New per day</source>
        <translation>Neu pro Tag</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Completed per day</source>
        <translation>Erledigt pro Tag</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Age of open (days)</source>
        <translation>Alter der offenen (Tage)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Days to complete</source>
        <translation>Tage bis erledigt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Under 7 days</source>
        <translation>Unter 7 Tagen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>7-30 days</source>
        <translation>7–30 Tage</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>30-90 days</source>
        <translation>30–90 Tage</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>90-365 days</source>
        <translation>90–365 Tage</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Over a year</source>
        <translation>Über ein Jahr</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Oldest open</source>
        <translation>Älteste offene</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Oldest task</source>
        <translation>Älteste Aufgabe</translation>
    </message>
    <message>
        <location line="+101"/>
        <source>%1 (chart)</source>
        <translation>%1 (Diagramm)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>No tasks in this period.</source>
        <translation>Keine Aufgaben in diesem Zeitraum.</translation>
    </message>
    <message>
        <location line="+45"/>
        <source>Rizoz Statistics</source>
        <translation>Rizoz-Statistik</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Report &amp;category:</source>
        <translation>&amp;Kategorie des Berichts:</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>From:</source>
        <translation>Von:</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>To:</source>
        <translation>Bis:</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>&amp;Range in days:</source>
        <translation>&amp;Zeitraum in Tagen:</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Go</source>
        <comment>builds the report</comment>
        <translation>Los</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Report t&amp;ype:</source>
        <translation>Berichts&amp;typ:</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Report type</source>
        <translation>Berichtstyp</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Report summary</source>
        <translation>Berichtsübersicht</translation>
    </message>
    <message>
        <location line="+45"/>
        <source>please wait ...</source>
        <translation>bitte warten ...</translation>
    </message>
    <message>
        <location line="+164"/>
        <source>%1 could not be built:
%2</source>
        <translation>%1 konnte nicht erstellt werden:
%2</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The period reports</source>
        <translation>Die Zeitraumberichte</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The cumulative chart</source>
        <translation>Das kumulierte Diagramm</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The summary table</source>
        <translation>Die Übersichtstabelle</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The open tasks by age</source>
        <translation>Die offenen Aufgaben nach Alter</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The chart</source>
        <translation>Das Diagramm</translation>
    </message>
    <message>
        <location line="+139"/>
        <source>Save chart as PNG…</source>
        <translation>Diagramm als PNG speichern…</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Save table as TSV…</source>
        <translation>Tabelle als TSV speichern…</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Save chart as PNG</source>
        <translation>Diagramm als PNG speichern</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>PNG image (*.png)</source>
        <translation>PNG-Bild (*.png)</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Could not make an image of the chart</source>
        <translation>Aus dem Diagramm konnte kein Bild erstellt werden</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Save table as TSV</source>
        <translation>Tabelle als TSV speichern</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Tab-separated text (*.tsv)</source>
        <translation>Tabulatorgetrennter Text (*.tsv)</translation>
    </message>
</context>
<context>
    <name>StatsCharts</name>
    <message>
        <location filename="../src/stats/ui/statscharts.cpp" line="+176"/>
        <source>Other</source>
        <comment>the pie&apos;s slice of the smaller categories</comment>
        <translation>Sonstige</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>New tasks (cumulative)</source>
        <translation>Neue Aufgaben (kumuliert)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Completed tasks (cumulative)</source>
        <translation>Erledigte Aufgaben (kumuliert)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Open tasks (cumulative)</source>
        <translation>Offene Aufgaben (kumuliert)</translation>
    </message>
</context>
<context>
    <name>TDBListModel</name>
    <message>
        <location filename="../src/listview/tdblistmodel.cpp" line="+472"/>
        <source>Quick filter: %1 (&quot;Clear filter&quot; in the column&apos;s menu shows every row)</source>
        <translation>Schnellfilter: %1 („Filter aufheben“ im Menü der Spalte zeigt alle Zeilen)</translation>
    </message>
</context>
<context>
    <name>TDBListView</name>
    <message>
        <location filename="../src/listview/ui/tdblistview.cpp" line="+387"/>
        <source>Reset columns</source>
        <translation>Spalten zurücksetzen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Customize columns</source>
        <translation>Spalten anpassen</translation>
    </message>
    <message>
        <location line="+137"/>
        <source>Clear filter</source>
        <translation>Filter aufheben</translation>
    </message>
</context>
<context>
    <name>TFormAbout</name>
    <message>
        <location filename="../src/net/ui/formabout.cpp" line="+32"/>
        <source>Check for &amp;updates</source>
        <translation>Nach &amp;Updates suchen</translation>
    </message>
</context>
<context>
    <name>TFormColumns</name>
    <message>
        <location filename="../src/listview/ui/tformcolumns.cpp" line="+44"/>
        <source>Customize Columns</source>
        <translation>Spalten anpassen</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>add &gt;&gt;</source>
        <translation>hinzufügen &gt;&gt;</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&lt;&lt; remove</source>
        <translation>&lt;&lt; entfernen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>move up</source>
        <translation>nach oben</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>move down</source>
        <translation>nach unten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Available Columns</source>
        <translation>Verfügbare Spalten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Selected Columns</source>
        <translation>Ausgewählte Spalten</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Tip: Double-click to transfer columns between the two areas</source>
        <translation>Tipp: Mit einem Doppelklick verschieben Sie Spalten zwischen den beiden Bereichen</translation>
    </message>
</context>
<context>
    <name>TFormInstall</name>
    <message>
        <location filename="../src/install/ui/forminstall.cpp" line="+71"/>
        <source>Installation Wizard</source>
        <translation>Installationsassistent</translation>
    </message>
    <message>
        <location line="+38"/>
        <location line="+220"/>
        <source>Installing %1</source>
        <translation>%1 wird installiert</translation>
    </message>
    <message>
        <location line="-209"/>
        <source>Create a desktop icon</source>
        <translation>Symbol auf dem Desktop anlegen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Create a Quick Launch icon</source>
        <translation>Symbol in der Schnellstartleiste anlegen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>This desktop has no Quick Launch bar</source>
        <translation>Dieser Desktop hat keine Schnellstartleiste</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Create an applications menu entry</source>
        <translation>Eintrag im Anwendungsmenü anlegen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>advanced &gt;&gt;</source>
        <translation>erweitert &gt;&gt;</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Application Data - Local</source>
        <translation>Anwendungsdaten – lokal</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Application Data - Roaming</source>
        <translation>Anwendungsdaten – servergespeichert</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>.exe folder</source>
        <comment>the folder of the program file</comment>
        <translation>Ordner der Programmdatei</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>use roaming profile</source>
        <translation>servergespeichertes Profil verwenden</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Settings:</source>
        <translation>Einstellungen:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Destination folder:</source>
        <translation>Zielordner:</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Installation in progress. Please wait...</source>
        <translation>Die Installation läuft. Bitte warten...</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Problems encountered during the Installation.
Please make sure other program instances are not running.
If the problem persists, you may need to restart the computer and try again.</source>
        <translation>Bei der Installation sind Probleme aufgetreten.
Bitte stellen Sie sicher, dass keine weiteren Instanzen des Programms laufen.
Besteht das Problem weiter, starten Sie den Computer neu und versuchen Sie es noch einmal.</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>also delete program settings</source>
        <translation>auch die Programmeinstellungen löschen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Installed in:</source>
        <translation>Installiert in:</translation>
    </message>
    <message>
        <location line="+6"/>
        <location filename="../src/install/ui/forminstallsteps.cpp" line="+250"/>
        <source>Please Wait...</source>
        <translation>Bitte warten...</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Open in file manager</source>
        <translation>Im Dateimanager öffnen</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Manual Installation</source>
        <translation>Manuelle Installation</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+3"/>
        <location line="+77"/>
        <source>Uninstall</source>
        <translation>Deinstallieren</translation>
    </message>
    <message>
        <location line="-79"/>
        <source>Install &gt;&gt;</source>
        <translation>Installieren &gt;&gt;</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Try again</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Launch program</source>
        <translation>Programm starten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&lt;&lt; Back</source>
        <translation>&lt;&lt; Zurück</translation>
    </message>
    <message>
        <location line="+100"/>
        <source>Uninstalling %1</source>
        <translation>%1 wird deinstalliert</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Installation</source>
        <translation>Installation</translation>
    </message>
    <message>
        <location filename="../src/install/ui/forminstallsteps.cpp" line="-224"/>
        <source>Could not start installer as administrator.<byte value="xd"/>
Please choose a folder that does not require administrator access rights.</source>
        <translation>Das Installationsprogramm konnte nicht als Administrator gestartet werden.<byte value="xd"/>
Bitte wählen Sie einen Ordner, für den keine Administratorrechte nötig sind.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Installing into &quot;%1&quot; needs administrator rights, which this program asks for through &quot;pkexec&quot;. pkexec is not installed.<byte value="xd"/>
Install the package &quot;pkexec&quot; (for example with &quot;sudo apt install pkexec&quot;), or choose a folder in your home folder.</source>
        <translation>Die Installation in „%1“ erfordert Administratorrechte, die dieses Programm über „pkexec“ anfordert. pkexec ist nicht installiert.<byte value="xd"/>
Installieren Sie das Paket „pkexec“ (zum Beispiel mit „sudo apt install pkexec“) oder wählen Sie einen Ordner in Ihrem persönlichen Ordner.</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>The program is already running. Please close all instanses before installing</source>
        <translation>Das Programm läuft bereits. Bitte schließen Sie vor der Installation alle Instanzen.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Cannot install at this location</source>
        <translation>An diesem Ort kann nicht installiert werden</translation>
    </message>
    <message>
        <location line="+35"/>
        <location line="+42"/>
        <source>Installation completed.</source>
        <translation>Die Installation ist abgeschlossen.</translation>
    </message>
    <message>
        <location line="-37"/>
        <source>Destination location does not exist.<byte value="xd"/>
Create directory %1?</source>
        <translation>Der Zielort existiert nicht.<byte value="xd"/>
Ordner %1 anlegen?</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>A newer build of the program is installed in %1.<byte value="xd"/>
Replace it with this older one?</source>
        <translation>In %1 ist eine neuere Version des Programms installiert.<byte value="xd"/>
Durch diese ältere ersetzen?</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>An icon has been created on your desktop, which you can use to run the Application.</source>
        <translation>Auf Ihrem Desktop wurde ein Symbol angelegt, mit dem Sie das Programm starten können.</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>The program is already running. Please close all instanses before uninstalling</source>
        <translation>Das Programm läuft bereits. Bitte schließen Sie vor der Deinstallation alle Instanzen.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Are you sure you want to uninstall %1?</source>
        <translation>Möchten Sie %1 wirklich deinstallieren?</translation>
    </message>
    <message>
        <location line="+57"/>
        <source>Uninstallation completed.</source>
        <translation>Die Deinstallation ist abgeschlossen.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Portable installation</source>
        <translation>Portable Installation</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Drag the program file to the folder of your choice (a USB stick, for example). It keeps its data beside itself.</source>
        <translation>Ziehen Sie die Programmdatei in einen Ordner Ihrer Wahl (zum Beispiel auf einen USB-Stick). Das Programm legt seine Daten neben sich ab.</translation>
    </message>
</context>
<context>
    <name>TFramePad</name>
    <message>
        <location filename="../src/notes/ui/framepad.cpp" line="+25"/>
        <location line="+127"/>
        <source>Maximize</source>
        <translation>Maximieren</translation>
    </message>
    <message>
        <location line="-101"/>
        <source>Font</source>
        <translation>Schriftart</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Text Color</source>
        <translation>Textfarbe</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Background Color</source>
        <translation>Hintergrundfarbe</translation>
    </message>
    <message>
        <location line="+96"/>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
</context>
<context>
    <name>TTovanaProject</name>
    <message>
        <location filename="../src/settings/ui/ttovanaproject.cpp" line="+65"/>
        <source>project: self.Owner is not TForm</source>
        <translation>Die Einstellungen dieses Fensters können nicht gespeichert werden: Es ist kein Formularfenster (project: self.Owner is not TForm).</translation>
    </message>
    <message>
        <location line="+122"/>
        <source>Saving to %1 FAILED<byte value="xd"/>
%2</source>
        <translation>Speichern in %1 FEHLGESCHLAGEN<byte value="xd"/>
%2</translation>
    </message>
</context>
<context>
    <name>TaskStatistics</name>
    <message>
        <location filename="../src/stats/taskstatistics.cpp" line="+202"/>
        <source>Period statistics</source>
        <translation>Statistik des Zeitraums</translation>
    </message>
    <message>
        <location line="+49"/>
        <source>New tasks entered: %1</source>
        <translation>Neu erfasste Aufgaben: %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Completed tasks: %1</source>
        <translation>Erledigte Aufgaben: %1</translation>
    </message>
</context>
<context>
    <name>TasksPage</name>
    <message>
        <location filename="../src/tasks/ui/taskspage.cpp" line="+128"/>
        <source>Tasks</source>
        <translation>Aufgaben</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The tasks of the filter. F2 edits the selected task, Delete deletes it, Ctrl+P marks it completed.</source>
        <translation>Die Aufgaben des Filters. F2 bearbeitet die ausgewählte Aufgabe, Entf löscht sie, Strg+P markiert sie als erledigt.</translation>
    </message>
    <message>
        <location filename="../src/tasks/ui/taskspage_filters.cpp" line="+54"/>
        <source>&amp;Category:</source>
        <translation>&amp;Kategorie:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Status:</source>
        <translation>S&amp;tatus:</translation>
    </message>
</context>
<context>
    <name>WindowCommands</name>
    <message>
        <location filename="../src/app/ui/windowcommands.cpp" line="+36"/>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Import tasks...</source>
        <translation>Aufgaben importieren...</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Export tasks...</source>
        <translation>Aufgaben exportieren...</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>&amp;Options</source>
        <translation>&amp;Optionen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Manage categories</source>
        <translation>Kategorien verwalten</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Sync</source>
        <translation>Synchronisierung</translation>
    </message>
</context>
</TS>
