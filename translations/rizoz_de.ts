<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AnswerRules</name>
    <message>
        <location filename="../src/net/answerrules.cpp" line="+48"/>
        <source>The server&apos;s answer is too large (more than %1), so it was not used.</source>
        <translation>Die Antwort des Servers ist zu groß (mehr als %1), daher wurde sie nicht verwendet.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The server&apos;s answer header is too large or unreadable, so the answer was not used.</source>
        <translation>Der Kopf der Antwort des Servers ist zu groß oder nicht lesbar, daher wurde die Antwort nicht verwendet.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>The server stopped answering (nothing arrived for 1 second).</source>
        <translation>Der Server hat aufgehört zu antworten (1 Sekunde lang kam nichts an).</translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source>The server stopped answering (nothing arrived for %n seconds).</source>
        <translation>
            <numerusform>Der Server hat aufgehört zu antworten (%n Sekunde lang kam nichts an).</numerusform>
            <numerusform>Der Server hat aufgehört zu antworten (%n Sekunden lang kam nichts an).</numerusform>
        </translation>
    </message>
    <message>
        <location line="+9"/>
        <source>The server did not send the complete header of its answer within 1 second, so the answer was not used.</source>
        <translation>Der Server hat den vollständigen Kopf seiner Antwort nicht innerhalb von 1 Sekunde gesendet, daher wurde die Antwort nicht verwendet.</translation>
    </message>
    <message numerus="yes">
        <location line="+3"/>
        <source>The server did not send the complete header of its answer within %n seconds, so the answer was not used.</source>
        <translation>
            <numerusform>Der Server hat den vollständigen Kopf seiner Antwort nicht innerhalb von %n Sekunde gesendet, daher wurde die Antwort nicht verwendet.</numerusform>
            <numerusform>Der Server hat den vollständigen Kopf seiner Antwort nicht innerhalb von %n Sekunden gesendet, daher wurde die Antwort nicht verwendet.</numerusform>
        </translation>
    </message>
    <message>
        <location line="+9"/>
        <source>The server sent its answer packed in a way this program cannot read (%1), so it was not used.</source>
        <translation>Der Server hat seine Antwort in einer Weise gepackt gesendet, die dieses Programm nicht lesen kann (%1), daher wurde sie nicht verwendet.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>The server&apos;s packed answer could not be unpacked, so it was not used.</source>
        <translation>Die gepackte Antwort des Servers konnte nicht entpackt werden, daher wurde sie nicht verwendet.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The server sent the request on to %1, which is not a secure (https) address, so it was not followed.</source>
        <translation>Der Server hat die Anfrage an %1 weitergeleitet, das keine sichere (https-)Adresse ist, daher wurde dem nicht gefolgt.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>The address %1 is not a secure (https) address, so nothing was downloaded from it.</source>
        <translation>Die Adresse %1 ist keine sichere (https-)Adresse, daher wurde nichts von ihr heruntergeladen.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>The server answered %1.</source>
        <translation>Der Server hat mit %1 geantwortet.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The server answered %1 %2.</source>
        <translation>Der Server hat mit %1 %2 geantwortet.</translation>
    </message>
</context>
<context>
    <name>Application</name>
    <message>
        <location filename="../src/app/ui/application.cpp" line="+165"/>
        <source>The data folder cannot be written: %1<byte value="xd"/>
Changes to tasks, notes and settings may not be saved.</source>
        <translation>In den Datenordner kann nicht geschrieben werden: %1
Änderungen an Aufgaben, Notizen und Einstellungen werden womöglich nicht gespeichert.</translation>
    </message>
</context>
<context>
    <name>BackupFolder</name>
    <message>
        <location filename="../src/notes/backupfolder.cpp" line="+113"/>
        <source>Clearing backup folder</source>
        <translation>Sicherungsordner wird geleert</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>Could not start %1</source>
        <translation>%1 konnte nicht gestartet werden</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Could not write %1</source>
        <translation>%1 konnte nicht geschrieben werden</translation>
    </message>
</context>
<context>
    <name>CalDavClient</name>
    <message>
        <location filename="../src/sync/caldavclient.cpp" line="+53"/>
        <source>The server %1 named %2 on another server (%3) as %4; it was not followed, so the password was not sent there.</source>
        <translation>Der Server %1 hat %2 auf einem anderen Server (%3) als %4 angegeben; dem wurde nicht gefolgt, das Passwort wurde also nicht dorthin gesendet.</translation>
    </message>
    <message>
        <location line="+80"/>
        <source>The address %1 holds a user name or password; they go in the account&apos;s own fields, never in the address.</source>
        <translation>Die Adresse %1 enthält einen Benutzernamen oder ein Passwort; diese gehören in die eigenen Felder des Kontos, nie in die Adresse.</translation>
    </message>
    <message>
        <location line="+5"/>
        <location line="+43"/>
        <source>The sync was canceled.</source>
        <translation>Die Synchronisierung wurde abgebrochen.</translation>
    </message>
    <message>
        <location line="-39"/>
        <location line="+59"/>
        <source>The sync took longer than %1 seconds and was stopped. The changes are kept and go with the next sync.</source>
        <translation>Die Synchronisierung dauerte länger als %1 Sekunden und wurde beendet. Die Änderungen bleiben erhalten und gehen mit der nächsten Synchronisierung mit.</translation>
    </message>
    <message>
        <location line="-7"/>
        <source>The server %1 did not complete its answer within %2 seconds, so it was stopped. The changes are kept and go with the next sync.</source>
        <translation>Der Server %1 hat seine Antwort nicht innerhalb von %2 Sekunden beendet, daher wurde sie abgebrochen. Die Änderungen bleiben erhalten und gehen mit der nächsten Synchronisierung mit.</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>nothing arrived for %1 seconds</source>
        <translation>%1 Sekunden lang kam nichts an</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The server %1 could not prove who it is: %2. Nothing was sent. If the server uses a certificate authority of its own, add that authority to this computer&apos;s trusted certificates.</source>
        <translation>Der Server %1 konnte nicht nachweisen, wer er ist: %2. Es wurde nichts gesendet. Wenn der Server eine eigene Zertifizierungsstelle verwendet, fügen Sie diese den vertrauenswürdigen Zertifikaten dieses Computers hinzu.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>The server %1 could not be reached: %2. The changes are kept and go with the next sync.</source>
        <translation>Der Server %1 war nicht erreichbar: %2. Die Änderungen bleiben erhalten und gehen mit der nächsten Synchronisierung mit.</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>The server %1 sent the request on to another server, %2; it was not followed, so the password was not sent there. If the tasks now live there, set that address in the sync settings.</source>
        <translation>Der Server %1 hat die Anfrage an einen anderen Server weitergeleitet, %2; dem wurde nicht gefolgt, das Passwort wurde also nicht dorthin gesendet. Wenn die Aufgaben jetzt dort liegen, tragen Sie diese Adresse in den Einstellungen der Synchronisierung ein.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>The server %1 redirected the request too many times (more than %2), so it was stopped. Check the server address.</source>
        <translation>Der Server %1 hat die Anfrage zu oft umgeleitet (mehr als %2-mal), daher wurde sie abgebrochen. Prüfen Sie die Server-Adresse.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>The server %1 refused the user name or password.</source>
        <translation>Der Server %1 hat den Benutzernamen oder das Passwort abgelehnt.</translation>
    </message>
    <message>
        <location filename="../src/sync/caldavtasklist.cpp" line="+22"/>
        <source>The server %1 sent an answer that is not valid XML: %2.</source>
        <translation>Der Server %1 hat eine Antwort gesendet, die kein gültiges XML ist: %2.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The server %1 offers no CalDAV task lists at %2 (answer %3). Check the server address.</source>
        <translation>Der Server %1 bietet unter %2 keine CalDAV-Aufgabenlisten an (Antwort %3). Prüfen Sie die Server-Adresse.</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>the user&apos;s principal</source>
        <translation>den Principal des Benutzers</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>the calendar home</source>
        <translation>das Kalender-Stammverzeichnis</translation>
    </message>
    <message>
        <location line="+47"/>
        <source>The server %1 did not create the task list &quot;%2&quot; (answer %3).</source>
        <translation>Der Server %1 hat die Aufgabenliste „%2“ nicht angelegt (Antwort %3).</translation>
    </message>
    <message>
        <location line="+116"/>
        <source>The server %1 did not list the task list %2 (answer %3).</source>
        <translation>Der Server %1 hat die Aufgabenliste %2 nicht aufgelistet (Antwort %3).</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The server %1 sent a listing of the task list that is not valid XML: %2. Nothing was changed.</source>
        <translation>Der Server %1 hat eine Auflistung der Aufgabenliste gesendet, die kein gültiges XML ist: %2. Es wurde nichts geändert.</translation>
    </message>
    <message>
        <location line="+146"/>
        <source>The server %1 refused to store a task (answer %2).</source>
        <translation>Der Server %1 hat das Speichern einer Aufgabe abgelehnt (Antwort %2).</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>The server %1 refused to delete a task (answer %2).</source>
        <translation>Der Server %1 hat das Löschen einer Aufgabe abgelehnt (Antwort %2).</translation>
    </message>
    <message>
        <location filename="../src/sync/caldavxml.cpp" line="+152"/>
        <source>it declares a document type (DTD), which no CalDAV answer holds</source>
        <translation>sie deklariert einen Dokumenttyp (DTD), den keine CalDAV-Antwort enthält</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>its root element is &lt;%1&gt;, not a DAV multistatus</source>
        <translation>ihr Wurzelelement ist &lt;%1&gt;, kein DAV-Multistatus</translation>
    </message>
    <message>
        <location line="+102"/>
        <source>%1 (line %2)</source>
        <translation>%1 (Zeile %2)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>it holds no XML element</source>
        <translation>sie enthält kein XML-Element</translation>
    </message>
</context>
<context>
    <name>CaptionedPanel</name>
    <message>
        <location filename="../src/tasks/ui/captionedpanel.cpp" line="+27"/>
        <location line="+3"/>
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
    <name>CaptureWindow</name>
    <message>
        <location filename="../src/app/ui/capturewindow.cpp" line="+51"/>
        <source>&amp;Category:</source>
        <translation>&amp;Kategorie:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Description:</source>
        <translation>&amp;Beschreibung:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>new</source>
        <comment>beside a category name no task has yet</comment>
        <translation>neu</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>No task has this category yet: adding the task creates it.</source>
        <translation>Noch keine Aufgabe hat diese Kategorie: Das Hinzufügen der Aufgabe legt sie an.</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>Lines for the end of the draft pad (Shift+Enter starts a new line):</source>
        <translation>Zeilen für das Ende des Entwurfs (Umschalt+Eingabe beginnt eine neue Zeile):</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location line="+39"/>
        <source>New task</source>
        <translation>Neue Aufgabe</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Append to draft pad</source>
        <translation>An den Entwurf anhängen</translation>
    </message>
</context>
<context>
    <name>CategoryMessages</name>
    <message>
        <location filename="../src/tasks/categoryoperations.h" line="+16"/>
        <source>There is another category with that name. Please select another one</source>
        <translation>Es gibt bereits eine Kategorie mit diesem Namen. Bitte wählen Sie einen anderen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Cannot delete this category, because some entries refer to it.<byte value="xd"/>Please delete these entries or move them into another category and try again</source>
        <translation>Diese Kategorie kann nicht gelöscht werden, weil Einträge auf sie verweisen.
Bitte löschen Sie diese Einträge oder verschieben Sie sie in eine andere Kategorie und versuchen Sie es erneut</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>&quot;%1&quot; is the name of a section of the categories file, so a category cannot be called so. Please choose another name</source>
        <translation>„%1“ ist der Name eines Abschnitts der Kategoriendatei, daher kann keine Kategorie so heißen. Bitte wählen Sie einen anderen Namen</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Are you sure you want to reset the colors for the selected category?</source>
        <translation>Möchten Sie die Farben der ausgewählten Kategorie wirklich zurücksetzen?</translation>
    </message>
</context>
<context>
    <name>CategoryOperations</name>
    <message>
        <location filename="../src/tasks/categoryoperations.cpp" line="+29"/>
        <source>New category</source>
        <translation>Neue Kategorie</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+35"/>
        <source>New category name</source>
        <translation>Name der neuen Kategorie</translation>
    </message>
    <message numerus="yes">
        <location line="-13"/>
        <source>You are about to rename %n entries from &quot;%1&quot; to &quot;%2&quot;<byte value="xd"/>Click OK to continue</source>
        <translation>
            <numerusform>Sie sind dabei, %n Eintrag von „%1“ in „%2“ umzubenennen
Klicken Sie auf OK, um fortzufahren</numerusform>
            <numerusform>Sie sind dabei, %n Einträge von „%1“ in „%2“ umzubenennen
Klicken Sie auf OK, um fortzufahren</numerusform>
        </translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Rename category</source>
        <translation>Kategorie umbenennen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Category is too long</source>
        <translation>Die Kategorie ist zu lang</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>&quot;%1&quot; differs from the category&apos;s name only in letter case, which cannot change. Choose another name.</source>
        <translation>„%1“ unterscheidet sich vom Namen der Kategorie nur in der Groß- und Kleinschreibung, die sich nicht ändern lässt. Wählen Sie einen anderen Namen.</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>The category &quot;%1&quot; was merged into &quot;%2&quot;, but the lists could not be brought up to date.
%3</source>
        <translation>Die Kategorie „%1“ wurde mit „%2“ zusammengeführt, aber die Listen konnten nicht aktualisiert werden.
%3</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The category &quot;%1&quot; was not merged into &quot;%2&quot;; nothing was changed.
%3</source>
        <translation>Die Kategorie „%1“ wurde nicht mit „%2“ zusammengeführt; nichts wurde geändert.
%3</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>The category &quot;%1&quot; was not renamed; nothing was changed.
%2</source>
        <translation>Die Kategorie „%1“ wurde nicht umbenannt; nichts wurde geändert.
%2</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>old: %1, records: %2</source>
        <translation>alt: %1, Einträge: %2</translation>
    </message>
    <message numerus="yes">
        <location line="+20"/>
        <source>The category &quot;%1&quot; exists already.<byte value="xd"/>Move the %n entries of &quot;%2&quot; into &quot;%1&quot; and remove &quot;%2&quot;?<byte value="xd"/>Click OK to merge (Ctrl+Z on the task list takes it back)</source>
        <translation>
            <numerusform>Die Kategorie „%1“ gibt es bereits.
Den %n Eintrag von „%2“ nach „%1“ verschieben und „%2“ entfernen?
Klicken Sie auf OK, um zusammenzuführen (Strg+Z in der Aufgabenliste nimmt es zurück)</numerusform>
            <numerusform>Die Kategorie „%1“ gibt es bereits.
Die %n Einträge von „%2“ nach „%1“ verschieben und „%2“ entfernen?
Klicken Sie auf OK, um zusammenzuführen (Strg+Z in der Aufgabenliste nimmt es zurück)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CdsDates</name>
    <message>
        <location filename="../src/data/cdsdates.cpp" line="+122"/>
        <location line="+83"/>
        <source>the date does not have 3 parts</source>
        <translation>das Datum hat nicht 3 Teile</translation>
    </message>
    <message>
        <location line="-75"/>
        <source>the date has a part that is not a number</source>
        <translation>das Datum hat einen Teil, der keine Zahl ist</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>no such day</source>
        <translation>diesen Tag gibt es nicht</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>the time of day cannot be read</source>
        <translation>die Uhrzeit kann nicht gelesen werden</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>k-Date format should contain a forward slash</source>
        <translation>das k-Date-Format sollte einen Schrägstrich enthalten</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>k-Date does not have 3 parts</source>
        <translation>das k-Date hat nicht 3 Teile</translation>
    </message>
    <message>
        <location line="+102"/>
        <source>the text is not of the form yyyy-mm-dd hh:nn:ss.zzz</source>
        <translation>der Text hat nicht die Form yyyy-mm-dd hh:nn:ss.zzz</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>could not convert date: %1</source>
        <translation>Datum konnte nicht umgewandelt werden: %1</translation>
    </message>
</context>
<context>
    <name>CdsFields</name>
    <message>
        <location filename="../src/data/cdsfields.cpp" line="+77"/>
        <source>Unknown field type &quot;%1&quot; in function StringToDataType</source>
        <translation>Unbekannter Feldtyp „%1“ in der Funktion StringToDataType</translation>
    </message>
    <message>
        <location line="+40"/>
        <source>unknown field type in DataTypeToString</source>
        <translation>unbekannter Feldtyp in DataTypeToString</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>unknown field type in DataTypeToXMLString</source>
        <translation>unbekannter Feldtyp in DataTypeToXMLString</translation>
    </message>
    <message>
        <location line="+51"/>
        <source>unknown fieldtype for nvarchar(MAX)</source>
        <translation>unbekannter Feldtyp für nvarchar(MAX)</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Field size &quot;%1&quot; is not a number in the field &quot;%2&quot;</source>
        <translation>Die Feldgröße „%1“ ist keine Zahl im Feld „%2“</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>The table has more than %1 fields.</source>
        <translation>Die Tabelle hat mehr als %1 Felder.</translation>
    </message>
</context>
<context>
    <name>CdsValues</name>
    <message>
        <location filename="../src/data/cdsvalues.cpp" line="+119"/>
        <source>&quot;%1&quot; is not a number</source>
        <translation>„%1“ ist keine Zahl</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>&quot;%1&quot; is not a whole number</source>
        <translation>„%1“ ist keine ganze Zahl</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>&quot;%1&quot; is out of range for %2</source>
        <translation>„%1“ liegt außerhalb des Bereichs für %2</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>&quot;%1&quot; is not a date (%2)</source>
        <translation>„%1“ ist kein Datum (%2)</translation>
    </message>
</context>
<context>
    <name>ChangeCategoryPanel</name>
    <message>
        <location filename="../src/tasks/ui/changecategorypanel.cpp" line="+13"/>
        <source>Change category</source>
        <translation>Kategorie ändern</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Old category:</source>
        <translation>Bisherige Kategorie:</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>New category:</source>
        <translation>Neue Kategorie:</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>ClientDataSet</name>
    <message>
        <location filename="../src/data/clientdataset.cpp" line="+63"/>
        <source>%1: Field &apos;%2&apos; not found</source>
        <translation>%1: Feld „%2“ nicht gefunden</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>line %1, field &quot;%2&quot; (%3): %4</source>
        <translation>Zeile %1, Feld „%2“ (%3): %4</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+84"/>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <location line="-58"/>
        <source>no schema line for %1</source>
        <translation>keine Schemazeile für %1</translation>
    </message>
    <message>
        <location line="+39"/>
        <source>Fields in header &lt;&gt; fields in data line<byte value="xd"/>
schema line: %1<byte value="xd"/>
sample data line: %2<byte value="xd"/>
Similar problems will not be displayed for this dataset</source>
        <translation>Felder im Kopf &lt;&gt; Felder in der Datenzeile
Schemazeile: %1
Beispiel-Datenzeile: %2
Ähnliche Probleme werden für diesen Datensatz nicht mehr angezeigt</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>line %1 has %2 fields, the header %3; only its first %3 fields are loaded<byte value="xd"/>
Similar problems will not be displayed for this dataset</source>
        <translation>Zeile %1 hat %2 Felder, der Kopf %3; nur ihre ersten %3 Felder werden geladen
Ähnliche Probleme werden für diesen Datensatz nicht mehr angezeigt</translation>
    </message>
    <message>
        <location line="+50"/>
        <source>stream passed is empty</source>
        <translation>der übergebene Datenstrom ist leer</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>File not found: %1</source>
        <translation>Datei nicht gefunden: %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+22"/>
        <source>%1 is not a text file</source>
        <translation>%1 ist keine Textdatei</translation>
    </message>
    <message>
        <location line="-13"/>
        <source>Cannot read %1</source>
        <translation>%1 kann nicht gelesen werden</translation>
    </message>
    <message>
        <location line="+81"/>
        <source>Fields in schema line &lt;&gt; # of fields: Details: schema: %1 &lt;&gt; data: %2<byte value="xd"/>
%3</source>
        <translation>Felder in der Schemazeile &lt;&gt; Anzahl der Felder: Details: Schema: %1 &lt;&gt; Daten: %2
%3</translation>
    </message>
    <message>
        <location line="+46"/>
        <source>Loading %L1 first rows</source>
        <translation>Die ersten %L1 Zeilen werden geladen</translation>
    </message>
    <message>
        <location line="+49"/>
        <source>Field &apos;%1&apos; must have a value</source>
        <translation>Das Feld „%1“ muss einen Wert haben</translation>
    </message>
    <message>
        <location line="+89"/>
        <source>File already exists, and could not be deleted</source>
        <translation>Die Datei existiert bereits und konnte nicht gelöscht werden</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>cds: no lines to convert</source>
        <translation>cds: keine Zeilen zum Umwandeln</translation>
    </message>
</context>
<context>
    <name>CloseReport</name>
    <message>
        <location filename="../src/app/ui/closereport.cpp" line="+11"/>
        <source>Not everything could be saved when the program ended.</source>
        <translation>Beim Beenden des Programms konnte nicht alles gespeichert werden.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Unsaved text:
%1</source>
        <translation>Nicht gespeicherter Text:
%1</translation>
    </message>
</context>
<context>
    <name>ColorTable</name>
    <message>
        <location filename="../src/tasks/colortable.cpp" line="+128"/>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>„%1“ ist keine gültige Ganzzahl</translation>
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
    <name>DBusReminderNotifier</name>
    <message>
        <location filename="../src/tasks/dbusnotifier.cpp" line="+38"/>
        <source>Mark completed</source>
        <translation>Als erledigt markieren</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Snooze 10 min</source>
        <translation>10 Min. zurückstellen</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+2"/>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
</context>
<context>
    <name>DatabaseProblemPanel</name>
    <message>
        <location filename="../src/tasks/ui/databaseproblempanel.cpp" line="+19"/>
        <source>Try again</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>The task database %1 cannot be opened:<byte value="xd"/>
%2<byte value="xd"/>
<byte value="xd"/>
Your notes and the draft pad are not affected. If another program is using the file, close it; if the file is damaged, put a good copy in its place. Then click &quot;Try again&quot;. To start over with an empty task list, move the file out of %3 and click &quot;Try again&quot;.</source>
        <translation>Die Aufgabendatenbank %1 kann nicht geöffnet werden:
%2

Ihre Notizen und der Entwurf sind nicht betroffen. Wenn ein anderes Programm die Datei verwendet, schließen Sie es; ist die Datei beschädigt, legen Sie eine gute Kopie an ihre Stelle. Klicken Sie dann auf „Erneut versuchen“. Um mit einer leeren Aufgabenliste neu zu beginnen, verschieben Sie die Datei aus %3 und klicken Sie auf „Erneut versuchen“.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>The task page cannot be loaded:<byte value="xd"/>
%1<byte value="xd"/>
<byte value="xd"/>
The task database is not affected, nor are your notes and the draft pad. Fix or move away the file named above, then click &quot;Try again&quot;.</source>
        <translation>Die Aufgabenseite kann nicht geladen werden:
%1

Die Aufgabendatenbank ist nicht betroffen, ebenso wenig Ihre Notizen und der Entwurf. Reparieren oder verschieben Sie die oben genannte Datei und klicken Sie dann auf „Erneut versuchen“.</translation>
    </message>
</context>
<context>
    <name>DatePhrases</name>
    <message>
        <location filename="../src/tasks/datephrases.cpp" line="+91"/>
        <source>The year %1 cannot be used: dates from %2 to %3 can be stored. Check the year.</source>
        <translation>Das Jahr %1 ist nicht möglich: Daten von %2 bis %3 können gespeichert werden. Prüfen Sie das Jahr.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>&quot;%1&quot; is not a day of the calendar. Check the month and the day.</source>
        <translation>„%1“ ist kein Tag des Kalenders. Prüfen Sie Monat und Tag.</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>&quot;%1&quot; is not a date. Type a date such as 2027-01-15, today, tomorrow, fri or +3d, and a time such as 9:00 if you want one.</source>
        <translation>„%1“ ist kein Datum. Geben Sie ein Datum wie 2027-01-15, today, tomorrow, fri oder +3d ein und nach Wunsch eine Uhrzeit wie 9:00.</translation>
    </message>
    <message>
        <location line="+35"/>
        <source>&quot;%1&quot; is not a time of day. Type it as 9:00, 14:30 or 9am.</source>
        <translation>„%1“ ist keine Uhrzeit. Geben Sie sie als 9:00, 14:30 oder 9am ein.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>That date falls in the year %1: dates from %2 to %3 can be stored.</source>
        <translation>Dieses Datum fällt in das Jahr %1: Daten von %2 bis %3 können gespeichert werden.</translation>
    </message>
</context>
<context>
    <name>DraftPadFile</name>
    <message>
        <location filename="../src/notes/draftpadfile.cpp" line="+37"/>
        <source>The draft pad</source>
        <translation>Der Entwurf</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Another program changed the file and its version could not be kept aside. Your text stays in the draft pad; it is saved with the next change.</source>
        <translation>Ein anderes Programm hat die Datei geändert, und seine Fassung konnte nicht beiseitegelegt werden. Ihr Text bleibt im Entwurf; er wird mit der nächsten Änderung gespeichert.</translation>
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
        <location line="+59"/>
        <location line="+57"/>
        <source>Cannot save to %1</source>
        <translation>Speichern in %1 nicht möglich</translation>
    </message>
    <message>
        <location line="-15"/>
        <source>Could not archive the backup folder: %1</source>
        <translation>Der Sicherungsordner konnte nicht archiviert werden: %1</translation>
    </message>
    <message>
        <location line="+51"/>
        <source>Could not find pad : %1</source>
        <translation>Notiz nicht gefunden: %1</translation>
    </message>
    <message>
        <source>Could not archive the backup folder: </source>
        <translation type="vanished">Der Sicherungsordner konnte nicht archiviert werden: </translation>
    </message>
</context>
<context>
    <name>DueFieldDialog</name>
    <message>
        <location filename="../src/tasks/ui/duefieldseditor.cpp" line="+466"/>
        <source>Reminder - %1</source>
        <translation>Erinnerung - %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Repeat - %1</source>
        <translation>Wiederholung - %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Due date - %1</source>
        <translation>Fälligkeitsdatum - %1</translation>
    </message>
</context>
<context>
    <name>DueFieldsEditor</name>
    <message>
        <location line="-428"/>
        <source>daily</source>
        <translation>täglich</translation>
    </message>
    <message>
        <location line="+0"/>
        <location line="+91"/>
        <location line="+5"/>
        <source>weekdays</source>
        <translation>werktags</translation>
    </message>
    <message>
        <location line="-95"/>
        <source>weekly</source>
        <translation>wöchentlich</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>monthly</source>
        <translation>monatlich</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>yearly</source>
        <translation>jährlich</translation>
    </message>
    <message>
        <location line="+0"/>
        <location line="+89"/>
        <source>every 2 weeks</source>
        <translation>alle 2 Wochen</translation>
    </message>
    <message>
        <location line="+20"/>
        <location line="+274"/>
        <source>Due %1</source>
        <translation>Fällig %1</translation>
    </message>
    <message>
        <location line="-273"/>
        <source>no due date</source>
        <translation>kein Fälligkeitsdatum</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+284"/>
        <source>Remind %1</source>
        <translation>Erinnerung %1</translation>
    </message>
    <message>
        <location line="-283"/>
        <source>no reminder</source>
        <translation>keine Erinnerung</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+283"/>
        <source>Repeat %1</source>
        <translation>Wiederholung: %1</translation>
    </message>
    <message>
        <location line="-270"/>
        <source>&amp;Due:</source>
        <translation>&amp;Fällig:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>fri, +3d, 2027-01-15 9:00</source>
        <comment>example of what the due box reads</comment>
        <translation>z. B. fri, +3d, 2027-01-15 9:00</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Due date: today, tomorrow, a weekday (fri), +3d, +2w, +1m, or 2027-01-15, with a time if you like (2027-01-15 9:00).</source>
        <translation>Fälligkeitsdatum: today, tomorrow, ein englischer Wochentag (fri), +3d, +2w, +1m oder 2027-01-15, nach Wunsch mit Uhrzeit (2027-01-15 9:00).</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Pick the due date from a calendar</source>
        <translation>Das Fälligkeitsdatum aus einem Kalender wählen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Calendar</source>
        <translation>Kalender</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>Re&amp;mind:</source>
        <translation>&amp;Erinnerung:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>9:00, tomorrow 8:30</source>
        <comment>example of what the reminder box reads</comment>
        <translation>z. B. 9:00, tomorrow 8:30</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Reminder: a time (on the due day, or today without one) or a date and time.</source>
        <translation>Erinnerung: eine Uhrzeit (am Fälligkeitstag, ohne einen solchen heute) oder ein Datum mit Uhrzeit.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Re&amp;peat:</source>
        <translation>&amp;Wiederholung:</translation>
    </message>
    <message>
        <location line="+130"/>
        <source>Repeat: &quot;%1&quot; is not understood. %2</source>
        <translation>Wiederholung: „%1“ wird nicht verstanden. %2</translation>
    </message>
    <message>
        <location line="+31"/>
        <location line="+45"/>
        <source>Due date: %1</source>
        <translation>Fälligkeitsdatum: %1</translation>
    </message>
    <message>
        <location line="-37"/>
        <source>Reminder: %1</source>
        <translation>Erinnerung: %1</translation>
    </message>
    <message>
        <location filename="../src/tasks/ui/duefieldseditor.h" line="+69"/>
        <source>Custom…</source>
        <translation>Eigene…</translation>
    </message>
</context>
<context>
    <name>EditTaskPanel</name>
    <message>
        <location filename="../src/tasks/ui/edittaskpanel.cpp" line="+16"/>
        <source>Edit task</source>
        <translation>Aufgabe bearbeiten</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The task&apos;s text; Ctrl+S or Ctrl+Enter saves it, Esc closes the panel</source>
        <translation>Der Text der Aufgabe; Strg+S oder Strg+Eingabe speichert ihn, Esc schließt den Bereich</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>CTRL+S: Save</source>
        <translation>STRG+S: Speichern</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>EditorSearch</name>
    <message>
        <location filename="../src/search/ui/editorsearch.cpp" line="+54"/>
        <source>Invalid regular expression: %1</source>
        <translation>Ungültiger regulärer Ausdruck: %1</translation>
    </message>
    <message>
        <location filename="../src/search/ui/editorsearch.h" line="+33"/>
        <source>Text not found</source>
        <translation>Text nicht gefunden</translation>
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
    <message>
        <location line="+12"/>
        <location line="+49"/>
        <source>Unknown sender</source>
        <translation>Unbekannter Auslöser</translation>
    </message>
</context>
<context>
    <name>EntryFields</name>
    <message>
        <location filename="../src/tasks/entryfields.cpp" line="+160"/>
        <source>%1 is not a repeat rule. %2</source>
        <translation>%1 ist keine Wiederholungsregel. %2</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1 is not a date (try fri, tomorrow 18:00, next friday, +3d or 2027-01-15)</source>
        <translation>%1 ist kein Datum (versuchen Sie fri, tomorrow 18:00, next friday, +3d oder 2027-01-15)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <location line="+66"/>
        <source>#%1 cannot be a category name</source>
        <translation>#%1 kann kein Kategoriename sein</translation>
    </message>
    <message>
        <location line="+40"/>
        <source>Due %1</source>
        <translation>Fällig %1</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Remind %1</source>
        <translation>Erinnerung %1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Repeat %1</source>
        <translation>Wiederholung %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>#%1 is not a category yet — it will be created</source>
        <translation>#%1 ist noch keine Kategorie — sie wird angelegt</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Category %1</source>
        <translation>Kategorie %1</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>From the text: %1</source>
        <translation>Aus dem Text: %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Not read, kept as text: %1</source>
        <translation>Nicht gelesen, als Text behalten: %1</translation>
    </message>
</context>
<context>
    <name>Feedback</name>
    <message>
        <location filename="../src/net/feedback.cpp" line="+26"/>
        <source>An error occured while sending your feedback.<byte value="xd"/>
Please try again later. (%1)</source>
        <translation>Beim Senden Ihrer Rückmeldung ist ein Fehler aufgetreten.
Bitte versuchen Sie es später erneut. (%1)</translation>
    </message>
</context>
<context>
    <name>FileError</name>
    <message>
        <location filename="../src/common/textfiles.cpp" line="+26"/>
        <source>the system gave no reason</source>
        <translation>das System nannte keinen Grund</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 (%2)</source>
        <comment>what failed on which file, and why</comment>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>The disk is full. Free some space on it, then try again.</source>
        <translation>Der Datenträger ist voll. Schaffen Sie Platz darauf und versuchen Sie es dann erneut.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Check that you may use the file and its folder, then try again.</source>
        <translation>Prüfen Sie, ob Sie die Datei und ihren Ordner verwenden dürfen, und versuchen Sie es dann erneut.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The disk can only be read. Make it writable, then try again.</source>
        <translation>Der Datenträger kann nur gelesen werden. Machen Sie ihn beschreibbar und versuchen Sie es dann erneut.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>A folder stands where a file is expected, or a file where a folder is expected. Move it away, then try again.</source>
        <translation>Wo eine Datei erwartet wird, steht ein Ordner, oder eine Datei, wo ein Ordner erwartet wird. Verschieben Sie ihn bzw. sie und versuchen Sie es dann erneut.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The path is too long for the disk. Use a shorter folder, then try again.</source>
        <translation>Der Pfad ist für den Datenträger zu lang. Verwenden Sie einen kürzeren Ordner und versuchen Sie es dann erneut.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The disk reported an error. Check the disk, then try again.</source>
        <translation>Der Datenträger hat einen Fehler gemeldet. Prüfen Sie den Datenträger und versuchen Sie es dann erneut.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Too many files are open. Close some programs, then try again.</source>
        <translation>Zu viele Dateien sind geöffnet. Schließen Sie einige Programme und versuchen Sie es dann erneut.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Check the disk and the file, then try again.</source>
        <translation>Prüfen Sie den Datenträger und die Datei und versuchen Sie es dann erneut.</translation>
    </message>
    <message>
        <location line="+34"/>
        <location line="+11"/>
        <location filename="../src/common/textfilesretry.cpp" line="+104"/>
        <source>Could not write file: %1</source>
        <translation>Die Datei konnte nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <location line="-10"/>
        <source>its folder is a link to another place</source>
        <translation>ihr Ordner ist eine Verknüpfung an einen anderen Ort</translation>
    </message>
    <message>
        <location line="+6"/>
        <location filename="../src/common/textfilesretry.cpp" line="-40"/>
        <source>Could not create folder: %1</source>
        <translation>Der Ordner konnte nicht angelegt werden: %1</translation>
    </message>
    <message>
        <location line="+110"/>
        <location line="+99"/>
        <location line="+8"/>
        <source>Could not read file: %1</source>
        <translation>Die Datei konnte nicht gelesen werden: %1</translation>
    </message>
    <message>
        <location line="-96"/>
        <source>it is a link to another file</source>
        <translation>sie ist eine Verknüpfung auf eine andere Datei</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>it is no regular file</source>
        <translation>sie ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <location filename="../src/common/textfilesretry.cpp" line="+7"/>
        <source>Could not open file: %1</source>
        <translation>Die Datei konnte nicht geöffnet werden: %1</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The file is in use by another program: %1
Close that program, then try again.</source>
        <translation>Die Datei wird von einem anderen Programm verwendet: %1
Schließen Sie dieses Programm und versuchen Sie es dann erneut.</translation>
    </message>
</context>
<context>
    <name>Files</name>
    <message>
        <location filename="../src/common/files.cpp" line="+312"/>
        <source>File is read-only or hidden: %1</source>
        <translation>Die Datei ist schreibgeschützt oder versteckt: %1</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Could not delete file: %1</source>
        <translation>Die Datei konnte nicht gelöscht werden: %1</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Folder is read-only or hidden: %1</source>
        <translation>Der Ordner ist schreibgeschützt oder versteckt: %1</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Could not delete directory: %1</source>
        <translation>Der Ordner konnte nicht gelöscht werden: %1</translation>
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
    <name>ICalendar</name>
    <message>
        <location filename="../src/tasks/icalendar.cpp" line="+213"/>
        <source>a task without summary</source>
        <translation>eine Aufgabe ohne Titel</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1: a line cannot be read and was left out (%2)</source>
        <translation>%1: eine Zeile kann nicht gelesen werden und wurde weggelassen (%2)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1: the entry date %2 lies outside the years %3 to %4; imported without it</source>
        <translation>%1: das Erfassungsdatum %2 liegt außerhalb der Jahre %3 bis %4; ohne es importiert</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1: the due date %2 lies outside the years %3 to %4; imported without it</source>
        <translation>%1: das Fälligkeitsdatum %2 liegt außerhalb der Jahre %3 bis %4; ohne es importiert</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1: the due date cannot be read; imported without it</source>
        <translation>%1: das Fälligkeitsdatum kann nicht gelesen werden; ohne es importiert</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1: the completion date %2 lies outside the years %3 to %4; imported without it</source>
        <translation>%1: das Erledigungsdatum %2 liegt außerhalb der Jahre %3 bis %4; ohne es importiert</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>%1: the repeat rule is longer than %2 characters or holds line breaks; the task was imported without it</source>
        <translation>%1: die Wiederholungsregel ist länger als %2 Zeichen oder enthält Zeilenumbrüche; die Aufgabe wurde ohne sie importiert</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>%1: the repeat rule &quot;%2&quot; is kept as a custom rule; completing the task adds no next occurrence</source>
        <translation>%1: die Wiederholungsregel „%2“ bleibt als eigene Regel erhalten; das Erledigen der Aufgabe legt kein nächstes Vorkommen an</translation>
    </message>
    <message>
        <location line="+20"/>
        <location line="+12"/>
        <source>%1: the reminder %2 lies outside the years %3 to %4; imported without it</source>
        <translation>%1: die Erinnerung %2 liegt außerhalb der Jahre %3 bis %4; ohne sie importiert</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>%1: the reminder has no time to go by; imported without it</source>
        <translation>%1: die Erinnerung hat keinen Zeitpunkt; ohne sie importiert</translation>
    </message>
    <message>
        <location line="+41"/>
        <source>The file is larger than %1 MB; a calendar of tasks is far smaller. Nothing was read.</source>
        <translation>Die Datei ist größer als %1 MB; ein Aufgabenkalender ist weit kleiner. Nichts wurde gelesen.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>The file is no iCalendar file (it does not start with &quot;BEGIN:VCALENDAR&quot;).</source>
        <translation>Die Datei ist keine iCalendar-Datei (sie beginnt nicht mit „BEGIN:VCALENDAR“).</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>The file nests components more than %1 deep; it is no calendar this program can read. Nothing was read.</source>
        <translation>Die Datei schachtelt Komponenten tiefer als %1 Ebenen; sie ist kein Kalender, den dieses Programm lesen kann. Nichts wurde gelesen.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The file ends in the middle of a calendar (it may have been cut short); the last task read may be incomplete.</source>
        <translation>Die Datei endet mitten in einem Kalender (sie wurde vielleicht abgeschnitten); die zuletzt gelesene Aufgabe ist womöglich unvollständig.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The file is no iCalendar file that can be read.</source>
        <translation>Die Datei ist keine lesbare iCalendar-Datei.</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>The file holds no calendar (no &quot;BEGIN:VCALENDAR&quot;).</source>
        <translation>Die Datei enthält keinen Kalender (kein „BEGIN:VCALENDAR“).</translation>
    </message>
    <message>
        <location filename="../src/tasks/icalendarprepare.cpp" line="+238"/>
        <source>A line held bytes that are no UTF-8 text (or a NUL); they were read with � in their place.</source>
        <translation>Eine Zeile enthielt Bytes, die kein UTF-8-Text sind (oder ein NUL); sie wurden durch � ersetzt gelesen.</translation>
    </message>
    <message numerus="yes">
        <location line="+3"/>
        <source>%n lines held bytes that are no UTF-8 text (or a NUL); they were read with � in their place.</source>
        <translation>
            <numerusform>%n Zeile enthielt Bytes, die kein UTF-8-Text sind (oder ein NUL); sie wurden durch � ersetzt gelesen.</numerusform>
            <numerusform>%n Zeilen enthielten Bytes, die kein UTF-8-Text sind (oder ein NUL); sie wurden durch � ersetzt gelesen.</numerusform>
        </translation>
    </message>
    <message>
        <location line="+50"/>
        <source>Line %1</source>
        <translation>Zeile %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1: the %2 line has no value and was left out.</source>
        <translation>%1: die Zeile %2 hat keinen Wert und wurde weggelassen.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1: the %2 line has more parameters than a calendar needs and was left out.</source>
        <translation>%1: die Zeile %2 hat mehr Parameter, als ein Kalender braucht, und wurde weggelassen.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>%1: the %2 line is longer than %3 MB and was left out.</source>
        <translation>%1: die Zeile %2 ist länger als %3 MB und wurde weggelassen.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>%1: the %2 is longer than %3 MB; only its first %3 MB were read.</source>
        <translation>%1: %2 ist länger als %3 MB; nur die ersten %3 MB wurden gelesen.</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>%1: only the first %2 dates of the RDATE list were read.</source>
        <translation>%1: nur die ersten %2 Daten der RDATE-Liste wurden gelesen.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>%1: the reminder&apos;s time before or after the due date is out of range; it was left out.</source>
        <translation>%1: der Abstand der Erinnerung zum Fälligkeitsdatum liegt außerhalb des Bereichs; sie wurde weggelassen.</translation>
    </message>
    <message>
        <location line="+74"/>
        <source>a time zone</source>
        <translation>eine Zeitzone</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The time zone %1 changes its offset by the rule &quot;%2&quot;, more often than this program follows; its times are read with a fixed offset.</source>
        <translation>Die Zeitzone %1 ändert ihren Versatz nach der Regel „%2“ öfter, als dieses Programm verfolgt; ihre Zeiten werden mit festem Versatz gelesen.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The time zones of the file change their offsets more often than this program follows; the times of %1 are read with a fixed offset.</source>
        <translation>Die Zeitzonen der Datei ändern ihren Versatz öfter, als dieses Programm verfolgt; die Zeiten von %1 werden mit festem Versatz gelesen.</translation>
    </message>
</context>
<context>
    <name>ImportNotesFolderDialog</name>
    <message>
        <location filename="../src/notes/ui/notesfolderwindows.cpp" line="+31"/>
        <location line="+128"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location line="-91"/>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message numerus="yes">
        <source>… and %n more</source>
        <translation type="vanished">
            <numerusform>… und %n weitere</numerusform>
            <numerusform>… und %n weitere</numerusform>
        </translation>
    </message>
    <message>
        <location line="+39"/>
        <source>Import notes - %1</source>
        <translation>Notizen importieren – %1</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>1 file becomes a note.</source>
        <translation>1 Datei wird zu einer Notiz.</translation>
    </message>
    <message numerus="yes">
        <source>%n files become notes.</source>
        <translation type="vanished">
            <numerusform>%n Datei wird zu einer Notiz.</numerusform>
            <numerusform>%n Dateien werden zu Notizen.</numerusform>
        </translation>
    </message>
    <message>
        <location line="+2"/>
        <source>1 of them gets a number added (the name is taken).</source>
        <translation>Eine davon erhält eine angehängte Nummer (der Name ist vergeben).</translation>
    </message>
    <message numerus="yes">
        <source>%n of them get a number added (the name is taken).</source>
        <translation type="vanished">
            <numerusform>%n davon erhält eine angehängte Nummer (der Name ist vergeben).</numerusform>
            <numerusform>%n davon erhalten eine angehängte Nummer (der Name ist vergeben).</numerusform>
        </translation>
    </message>
    <message>
        <location line="+4"/>
        <source>1 file is skipped.</source>
        <translation>1 Datei wird übersprungen.</translation>
    </message>
    <message numerus="yes">
        <source>%n files are skipped.</source>
        <translation type="vanished">
            <numerusform>%n Datei wird übersprungen.</numerusform>
            <numerusform>%n Dateien werden übersprungen.</numerusform>
        </translation>
    </message>
    <message>
        <location line="+3"/>
        <source>1 file of another type is left alone.</source>
        <translation>1 Datei anderen Typs bleibt unberührt.</translation>
    </message>
    <message numerus="yes">
        <source>%n files of other types are left alone.</source>
        <translation type="vanished">
            <numerusform>%n Datei anderen Typs bleibt unberührt.</numerusform>
            <numerusform>%n Dateien anderen Typs bleiben unberührt.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="-50"/>
        <source>… and %Ln more</source>
        <translation>
            <numerusform>… und %Ln weitere</numerusform>
            <numerusform>… und %Ln weitere</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+41"/>
        <source>%Ln files become notes.</source>
        <translation>
            <numerusform>%Ln Datei wird zu einer Notiz.</numerusform>
            <numerusform>%Ln Dateien werden zu Notizen.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+3"/>
        <source>%Ln of them get a number added (the name is taken).</source>
        <translation>
            <numerusform>%Ln davon erhält eine angehängte Nummer (der Name ist vergeben).</numerusform>
            <numerusform>%Ln davon erhalten eine angehängte Nummer (der Name ist vergeben).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+3"/>
        <source>%Ln files are skipped.</source>
        <translation>
            <numerusform>%Ln Datei wird übersprungen.</numerusform>
            <numerusform>%Ln Dateien werden übersprungen.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+4"/>
        <source>%Ln files of other types are left alone.</source>
        <translation>
            <numerusform>%Ln Datei anderen Typs bleibt unberührt.</numerusform>
            <numerusform>%Ln Dateien anderen Typs bleiben unberührt.</numerusform>
        </translation>
    </message>
    <message>
        <location line="+5"/>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Note</source>
        <translation>Notiz</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Remark</source>
        <translation>Bemerkung</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>&quot;%1&quot; is taken</source>
        <translation>„%1“ ist vergeben</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>name from its title</source>
        <translation>Name aus dem Titel</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>skipped: %1</source>
        <translation>übersprungen: %1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>Importing notes…</source>
        <translation>Notizen werden importiert…</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Imported 1 note.</source>
        <translation>1 Notiz importiert.</translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>Imported %Ln notes.</source>
        <translation>
            <numerusform>%Ln Notiz importiert.</numerusform>
            <numerusform>%Ln Notizen importiert.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+18"/>
        <source>Exported %Ln notes to %1.</source>
        <translation>
            <numerusform>%Ln Notiz nach %1 exportiert.</numerusform>
            <numerusform>%Ln Notizen nach %1 exportiert.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+3"/>
        <source>%Ln got a number added to the file name: a file of that name was there already.</source>
        <translation>
            <numerusform>%Ln Notiz erhielt eine Nummer im Dateinamen: Eine Datei dieses Namens gab es dort schon.</numerusform>
            <numerusform>%Ln Notizen erhielten eine Nummer im Dateinamen: Dateien dieser Namen gab es dort schon.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Imported %n notes.</source>
        <translation type="vanished">
            <numerusform>%n Notiz importiert.</numerusform>
            <numerusform>%n Notizen importiert.</numerusform>
        </translation>
    </message>
    <message>
        <location line="-19"/>
        <source>The import was canceled; the notes imported until then stay.</source>
        <translation>Der Import wurde abgebrochen; die bis dahin importierten Notizen bleiben erhalten.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>These files were not imported:</source>
        <translation>Diese Dateien wurden nicht importiert:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The list of notes could not be written: %1</source>
        <translation>Die Notizliste konnte nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Exported 1 note to %1.</source>
        <translation>1 Notiz nach %1 exportiert.</translation>
    </message>
    <message numerus="yes">
        <source>Exported %n notes to %1.</source>
        <translation type="vanished">
            <numerusform>%n Notiz nach %1 exportiert.</numerusform>
            <numerusform>%n Notizen nach %1 exportiert.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n got a number added to the file name: a file of that name was there already.</source>
        <translation type="vanished">
            <numerusform>%n Notiz erhielt eine Nummer im Dateinamen: Eine Datei dieses Namens gab es dort schon.</numerusform>
            <numerusform>%n Notizen erhielten eine Nummer im Dateinamen: Dateien dieser Namen gab es dort schon.</numerusform>
        </translation>
    </message>
    <message>
        <location line="+9"/>
        <source>The export was canceled; the files written until then stay.</source>
        <translation>Der Export wurde abgebrochen; die bis dahin geschriebenen Dateien bleiben erhalten.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>These notes were not exported:</source>
        <translation>Diese Notizen wurden nicht exportiert:</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Reading the folder…</source>
        <translation>Der Ordner wird gelesen…</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Import notes from a folder</source>
        <translation>Notizen aus einem Ordner importieren</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Exporting notes…</source>
        <translation>Notizen werden exportiert…</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Export the notes to a folder</source>
        <translation>Notizen in einen Ordner exportieren</translation>
    </message>
</context>
<context>
    <name>ImportTasksDialog</name>
    <message>
        <location filename="../src/tasks/ui/importtasksdialog.cpp" line="+59"/>
        <source>Import tasks - %1</source>
        <translation>Aufgaben importieren - %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Table export (TSV)</source>
        <translation>Tabellenexport (TSV)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>CSV with a header row</source>
        <translation>CSV mit Kopfzeile</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Taskwarrior export (JSON)</source>
        <translation>Taskwarrior-Export (JSON)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>iCalendar tasks (ICS)</source>
        <translation>iCalendar-Aufgaben (ICS)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The first row names the columns (letter case ignored):
%1</source>
        <translation>Die erste Zeile benennt die Spalten (Groß- und Kleinschreibung egal):
%1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Category</source>
        <translation>Kategorie</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Entered</source>
        <translation>Erfasst</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Completed</source>
        <translation>Erledigt</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Due</source>
        <translation>Fällig</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Remind</source>
        <translation>Erinnerung</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Repeat</source>
        <translation>Wiederholung</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Priority</source>
        <translation>Priorität</translation>
    </message>
    <message>
        <location line="+0"/>
        <location line="+12"/>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <location line="-12"/>
        <source>Changes</source>
        <translation>Änderungen</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Tasks to import</source>
        <translation>Zu importierende Aufgaben</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Problems</source>
        <translation>Probleme</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>&amp;Format:</source>
        <translation>&amp;Dateiformat:</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>Cannot read %1: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>line %1: %2</source>
        <translation>Zeile %1: %2</translation>
    </message>
    <message numerus="yes">
        <location line="+3"/>
        <source>%n more rows skipped (%1 in all)</source>
        <translation>
            <numerusform>%n weitere Zeile übersprungen (%1 insgesamt)</numerusform>
            <numerusform>%n weitere Zeilen übersprungen (%1 insgesamt)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+6"/>
        <source>%n more notes about what was not kept as it stood (%1 in all)</source>
        <translation>
            <numerusform>%n weiterer Hinweis auf nicht unverändert Übernommenes (%1 insgesamt)</numerusform>
            <numerusform>%n weitere Hinweise auf nicht unverändert Übernommenes (%1 insgesamt)</numerusform>
        </translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Reading %1...</source>
        <translation>%1 wird gelesen...</translation>
    </message>
    <message numerus="yes">
        <location line="+17"/>
        <source>%n to add</source>
        <translation>
            <numerusform>%n hinzuzufügen</numerusform>
            <numerusform>%n hinzuzufügen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source>%n to update</source>
        <translation>
            <numerusform>%n zu aktualisieren</numerusform>
            <numerusform>%n zu aktualisieren</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+3"/>
        <source>%n unchanged</source>
        <translation>
            <numerusform>%n unverändert</numerusform>
            <numerusform>%n unverändert</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+3"/>
        <source>%n rows with errors</source>
        <translation>
            <numerusform>%n Zeile mit Fehlern</numerusform>
            <numerusform>%n Zeilen mit Fehlern</numerusform>
        </translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1; columns ignored: %2</source>
        <translation>%1; nicht beachtete Spalten: %2</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>High</source>
        <translation>Hoch</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Medium</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Low</source>
        <translation>Niedrig</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>add</source>
        <translation>hinzufügen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>update</source>
        <translation>aktualisieren</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>unchanged</source>
        <translation>unverändert</translation>
    </message>
    <message numerus="yes">
        <location line="+56"/>
        <source>%n tasks imported, %1 updated, %2 skipped, %3 unchanged</source>
        <translation>
            <numerusform>%n Aufgabe importiert, %1 aktualisiert, %2 übersprungen, %3 unverändert</numerusform>
            <numerusform>%n Aufgaben importiert, %1 aktualisiert, %2 übersprungen, %3 unverändert</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+5"/>
        <source>%n tasks imported, %1 updated, %2 skipped</source>
        <translation>
            <numerusform>%n Aufgabe importiert, %1 aktualisiert, %2 übersprungen</numerusform>
            <numerusform>%n Aufgaben importiert, %1 aktualisiert, %2 übersprungen</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Installation</name>
    <message>
        <location filename="../src/install/installation.cpp" line="+252"/>
        <source>Could not create destination path</source>
        <translation>Der Zielpfad konnte nicht angelegt werden</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Could not copy the program to %1</source>
        <translation>Das Programm konnte nicht nach %1 kopiert werden</translation>
    </message>
    <message>
        <location line="+159"/>
        <source>Could not execute cmd: %1 %2</source>
        <translation>Befehl konnte nicht ausgeführt werden: %1 %2</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Could not delete folder: %1</source>
        <translation>Ordner konnte nicht gelöscht werden: %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Could not create folder: %1</source>
        <translation>Ordner konnte nicht angelegt werden: %1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Could not generate temp file: %1</source>
        <translation>Temporäre Datei konnte nicht erzeugt werden: %1</translation>
    </message>
</context>
<context>
    <name>LegacyTransfer</name>
    <message>
        <location filename="../src/app/legacytransfer.cpp" line="+65"/>
        <source>The following files were copied from %1<byte value="xd"/>
to: %2<byte value="xd"/>
%3<byte value="xd"/>
The originals stay where they are; they are no longer used.</source>
        <translation>Die folgenden Dateien wurden kopiert von %1
nach: %2
%3
Die Originale bleiben, wo sie sind; sie werden nicht mehr verwendet.</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>The following files will be transferred from %1<byte value="xd"/>
to: %2<byte value="xd"/>
%3</source>
        <translation>Die folgenden Dateien werden übertragen von %1
nach: %2
%3</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Overwrite destination file %1? (already exists in %2)</source>
        <translation>Zieldatei %1 überschreiben? (Sie ist in %2 schon vorhanden.)</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Destination file %1 already exists in %2</source>
        <translation>Die Zieldatei %1 ist in %2 schon vorhanden</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Could not move file %1</source>
        <translation>Die Datei %1 konnte nicht verschoben werden</translation>
    </message>
</context>
<context>
    <name>MaintenancePage</name>
    <message>
        <location filename="../src/app/ui/maintenancepage.cpp" line="+34"/>
        <source>export to TSV</source>
        <translation>als TSV exportieren</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Import tasks...</source>
        <translation>Aufgaben importieren...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Backup snapshot of open tasks</source>
        <translation>Sicherungsabbild der offenen Aufgaben</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Backup snapshot of the draft pad</source>
        <translation>Sicherungsabbild des Entwurfs</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Priority column visible</source>
        <translation>Spalte „Priorität“ sichtbar</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Reset Columns</source>
        <translation>Spalten zurücksetzen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Renumber tasks</source>
        <translation>Aufgaben neu nummerieren</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Number the tasks 1, 2, 3, … again in list order (after a copy of the database), when the task numbers run out</source>
        <translation>Die Aufgaben wieder 1, 2, 3, … in der Reihenfolge der Liste nummerieren (nach einer Kopie der Datenbank), wenn die Aufgabennummern ausgehen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Open app_settings</source>
        <translation>app_settings öffnen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Load categories</source>
        <translation>Kategorien laden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Save categories</source>
        <translation>Kategorien speichern</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Get Deleted Notes</source>
        <translation>Gelöschte Notizen suchen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Recover Deleted Notes</source>
        <translation>Gelöschte Notizen wiederherstellen</translation>
    </message>
    <message>
        <location line="+6"/>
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
    <message>
        <location line="+60"/>
        <source>Please restart the program for the operation to complete.</source>
        <translation>Bitte starten Sie das Programm neu, um den Vorgang abzuschließen.</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>The tasks were not exported.<byte value="xd"/>
%1</source>
        <translation>Die Aufgaben wurden nicht exportiert.
%1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 ms - records: %2<byte value="xd"/>
Saved to %3</source>
        <translation>%1 ms – Datensätze: %2
Gespeichert unter %3</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Open folder</source>
        <translation>Ordner öffnen</translation>
    </message>
</context>
<context>
    <name>ManageCategoriesPage</name>
    <message>
        <location filename="../src/tasks/ui/managecategoriespage.cpp" line="+88"/>
        <source>Add
category</source>
        <translation>Kategorie
hinzufügen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Rename
category</source>
        <translation>Kategorie
umbenennen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Delete
category</source>
        <translation>Kategorie
löschen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Text
color</source>
        <translation>Schrift-
farbe</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Row
color</source>
        <translation>Zeilen-
farbe</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Reset
color</source>
        <translation>Farbe
zurücksetzen</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Categories</source>
        <translation>Kategorien</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Category</source>
        <translation>Kategorie</translation>
    </message>
    <message>
        <location line="+0"/>
        <source># of Entries</source>
        <translation>Anzahl Einträge</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
</context>
<context>
    <name>NewTaskStrip</name>
    <message>
        <location filename="../src/tasks/ui/newtaskstrip.cpp" line="+15"/>
        <source>New entry</source>
        <translation>Neuer Eintrag</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Type a task, then press Ctrl+Enter</source>
        <translation>Aufgabe eingeben, dann Strg+Eingabe drücken</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Add entry</source>
        <translation>Eintrag hinzufügen</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Read due:, remind:, repeat:, #Category</source>
        <translation>due:, remind:, repeat:, #Kategorie auswerten</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Words such as due:fri, due:tomorrow 18:00, remind:9:00, repeat:weekly or #Work at the end of the description set those fields (a #Name that is no category yet creates it). Ctrl+Z in the box after adding brings the text back.</source>
        <translation>Wörter wie due:fri, due:tomorrow 18:00, remind:9:00, repeat:weekly oder #Arbeit am Ende der Beschreibung setzen diese Felder (ein #Name, der noch keine Kategorie ist, legt sie an). Strg+Z im Feld nach dem Hinzufügen holt den Text zurück.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Add the task (Ctrl+Enter)</source>
        <translation>Die Aufgabe hinzufügen (Strg+Eingabe)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The new task&apos;s description (Ctrl+M; Ctrl+N starts a new entry)</source>
        <translation>Die Beschreibung der neuen Aufgabe (Strg+M; Strg+N beginnt einen neuen Eintrag)</translation>
    </message>
</context>
<context>
    <name>NoteFileWatcher</name>
    <message numerus="yes">
        <source>%1 and %n more</source>
        <translation type="vanished">
            <numerusform>%1 und %n weitere</numerusform>
            <numerusform>%1 und %n weitere</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../src/notes/notefilewatch.cpp" line="+180"/>
        <source>%1 and %Ln more</source>
        <translation>
            <numerusform>%1 und %Ln weitere</numerusform>
            <numerusform>%1 und %Ln weitere</numerusform>
        </translation>
    </message>
    <message>
        <location line="+4"/>
        <source>A sync tool kept another version of a note as %1 in the notes folder. Open it with Notes → &quot;Deleted notes...&quot;, where Restore makes it a note.</source>
        <translation>Ein Synchronisierungsprogramm hat eine andere Fassung einer Notiz als %1 im Notizordner abgelegt. Öffnen Sie sie über Notizen → „Gelöschte Notizen...“, wo „Wiederherstellen“ eine Notiz daraus macht.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>A sync tool kept other versions of notes as %1 in the notes folder. Open them with Notes → &quot;Deleted notes...&quot;, where Restore makes them notes.</source>
        <translation>Ein Synchronisierungsprogramm hat andere Fassungen von Notizen als %1 im Notizordner abgelegt. Öffnen Sie sie über Notizen → „Gelöschte Notizen...“, wo „Wiederherstellen“ Notizen daraus macht.</translation>
    </message>
    <message>
        <location line="+246"/>
        <source>Another program&apos;s version of &quot;%1&quot; could not be kept as a note of its own, so your text was not saved over it.
%2</source>
        <translation>Die Fassung eines anderen Programms von „%1“ konnte nicht als eigene Notiz aufbewahrt werden, daher wurde Ihr Text nicht darüber gespeichert.
%2</translation>
    </message>
    <message>
        <location line="+161"/>
        <source>The note &quot;%1&quot; was changed by another program; it shows the new text.</source>
        <translation>Die Notiz „%1“ wurde von einem anderen Programm geändert; sie zeigt den neuen Text.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The draft pad was changed by another program; it shows the new text.</source>
        <translation>Der Entwurf wurde von einem anderen Programm geändert; er zeigt den neuen Text.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>The note &quot;%1&quot; was changed by another program while you edited it. Your text stays in the note; the other version is kept as the note &quot;%2&quot;.</source>
        <translation>Die Notiz „%1“ wurde von einem anderen Programm geändert, während Sie sie bearbeitet haben. Ihr Text bleibt in der Notiz; die andere Fassung wird als Notiz „%2“ aufbewahrt.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The draft pad was changed by another program while you edited it. Your text stays in the draft pad; the other version is kept as the note &quot;%1&quot;.</source>
        <translation>Der Entwurf wurde von einem anderen Programm geändert, während Sie ihn bearbeitet haben. Ihr Text bleibt im Entwurf; die andere Fassung wird als Notiz „%1“ aufbewahrt.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The note &quot;%1&quot; was changed by another program into text of an unknown encoding. The note keeps its text; the other version is kept as the note &quot;%2&quot;.</source>
        <translation>Die Notiz „%1“ wurde von einem anderen Programm in Text mit unbekannter Kodierung geändert. Die Notiz behält ihren Text; die andere Fassung wird als Notiz „%2“ aufbewahrt.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The draft pad was changed by another program into text of an unknown encoding. The draft pad keeps its text; the other version is kept as the note &quot;%1&quot;.</source>
        <translation>Der Entwurf wurde von einem anderen Programm in Text mit unbekannter Kodierung geändert. Der Entwurf behält seinen Text; die andere Fassung wird als Notiz „%1“ aufbewahrt.</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>The note &quot;%1&quot;&apos;s file %2 was replaced by another program with %3, and could not be moved aside; your text was not saved over it.</source>
        <translation>Die Datei %2 der Notiz „%1“ wurde von einem anderen Programm durch %3 ersetzt und ließ sich nicht beiseitelegen; Ihr Text wurde nicht darüber gespeichert.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The draft pad&apos;s file %1 was replaced by another program with %2, and could not be moved aside; your text was not saved over it.</source>
        <translation>Die Datei %1 des Entwurfs wurde von einem anderen Programm durch %2 ersetzt und ließ sich nicht beiseitelegen; Ihr Text wurde nicht darüber gespeichert.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The note &quot;%1&quot;&apos;s file was replaced by another program with %2. That file is kept as %3; the note keeps its text.</source>
        <translation>Die Datei der Notiz „%1“ wurde von einem anderen Programm durch %2 ersetzt. Diese Datei wird als %3 aufbewahrt; die Notiz behält ihren Text.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The draft pad&apos;s file was replaced by another program with %1. That file is kept as %2; the draft pad keeps its text.</source>
        <translation>Die Datei des Entwurfs wurde von einem anderen Programm durch %1 ersetzt. Diese Datei wird als %2 aufbewahrt; der Entwurf behält seinen Text.</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>The note &quot;%1&quot;&apos;s file %2 was deleted by another program. The note keeps its text; the file is written again when you edit the note.</source>
        <translation>Die Datei %2 der Notiz „%1“ wurde von einem anderen Programm gelöscht. Die Notiz behält ihren Text; die Datei wird neu geschrieben, sobald Sie die Notiz bearbeiten.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The draft pad&apos;s file %1 was deleted by another program. The draft pad keeps its text; the file is written again when you edit it.</source>
        <translation>Die Datei %1 des Entwurfs wurde von einem anderen Programm gelöscht. Der Entwurf behält seinen Text; die Datei wird neu geschrieben, sobald Sie ihn bearbeiten.</translation>
    </message>
</context>
<context>
    <name>NoteFiles</name>
    <message>
        <location filename="../src/notes/notefiles.cpp" line="+119"/>
        <source>%1 holds %2 MB, more than the %3 MB a note or the draft pad can show, so it was not opened and is left as it is. Open it with another program, or move it out of the folder.</source>
        <translation>%1 ist %2 MB groß, mehr als die %3 MB, die eine Notiz oder der Entwurf anzeigen kann; daher wurde die Datei nicht geöffnet und bleibt, wie sie ist. Öffnen Sie sie mit einem anderen Programm oder verschieben Sie sie aus dem Ordner.</translation>
    </message>
    <message>
        <location line="+40"/>
        <source>%1: its file was replaced by another program with %2, which could not be moved aside. Nothing was read from it or written to it; your text was not saved there.</source>
        <translation>%1: Die Datei wurde von einem anderen Programm durch %2 ersetzt, und dies ließ sich nicht beiseitelegen. Nichts wurde daraus gelesen oder hineingeschrieben; Ihr Text wurde dort nicht gespeichert.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1: its file was replaced by another program with %2. Nothing was read from it or written to it; it is kept as %3, and your text is saved as a file of its own.</source>
        <translation>%1: Die Datei wurde von einem anderen Programm durch %2 ersetzt. Nichts wurde daraus gelesen oder hineingeschrieben; es wird als %3 aufbewahrt, und Ihr Text wird in einer eigenen Datei gespeichert.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>a link to another file</source>
        <translation>einen Link auf eine andere Datei</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>a folder</source>
        <translation>einen Ordner</translation>
    </message>
    <message>
        <location line="+2"/>
        <location filename="../src/notes/notefilewatch.cpp" line="-243"/>
        <source>a file too large for a note</source>
        <translation>eine Datei, die für eine Notiz zu groß ist</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>something that is not a file</source>
        <translation>etwas, das keine Datei ist</translation>
    </message>
    <message>
        <location filename="../src/notes/notefilewatch.cpp" line="+1"/>
        <source>something that is not text</source>
        <translation>etwas, das kein Text ist</translation>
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
    <name>NotesFolder</name>
    <message>
        <location filename="../src/notes/notesfolder.cpp" line="+51"/>
        <source>could not be read (%1)</source>
        <translation>konnte nicht gelesen werden (%1)</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>larger than %1 MB, more than a note can hold</source>
        <translation>größer als %1 MB, mehr als eine Notiz fassen kann</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>a link to another file (links are not followed)</source>
        <translation>ein Link auf eine andere Datei (Links wird nicht gefolgt)</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>a folder</source>
        <translation>ein Ordner</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+20"/>
        <source>not a regular file</source>
        <translation>keine normale Datei</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>not text (it holds NUL bytes)</source>
        <translation>kein Text (enthält NUL-Bytes)</translation>
    </message>
    <message>
        <location line="+60"/>
        <source>folders this deep are not entered</source>
        <translation>so tief verschachtelte Ordner werden nicht durchsucht</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>its folder&apos;s name holds a line break or another control character</source>
        <translation>der Name ihres Ordners enthält einen Zeilenumbruch oder ein anderes Steuerzeichen</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>its name holds a line break or another control character</source>
        <translation>ihr Name enthält einen Zeilenumbruch oder ein anderes Steuerzeichen</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>its name is blank</source>
        <translation>ihr Name ist leer</translation>
    </message>
    <message>
        <location line="+101"/>
        <source>The folder %1 does not exist.</source>
        <translation>Der Ordner %1 existiert nicht.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The folder %1 cannot be read (%2)</source>
        <translation>Der Ordner %1 kann nicht gelesen werden (%2)</translation>
    </message>
    <message>
        <location line="+74"/>
        <source>the note&apos;s file could not be written: %1</source>
        <translation>die Datei der Notiz konnte nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <location filename="../src/notes/notesfolderexport.cpp" line="+198"/>
        <source>the folder %1 could not be made</source>
        <translation>der Ordner %1 konnte nicht angelegt werden</translation>
    </message>
    <message>
        <location line="+44"/>
        <source>no free file name</source>
        <translation>kein freier Dateiname</translation>
    </message>
</context>
<context>
    <name>NotesPages</name>
    <message>
        <location filename="../src/notes/ui/notespages.cpp" line="+90"/>
        <source>The draft pad</source>
        <translation>Der Entwurf</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The note &quot;%1&quot;</source>
        <translation>Die Notiz „%1“</translation>
    </message>
    <message>
        <location line="+99"/>
        <source>Add note</source>
        <translation>Notiz hinzufügen</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Close note</source>
        <translation>Notiz schließen</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Import folder…</source>
        <translation>Ordner importieren…</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Export folder…</source>
        <translation>Ordner exportieren…</translation>
    </message>
</context>
<context>
    <name>PackageManager</name>
    <message>
        <location filename="../src/common/packagemanager.cpp" line="+91"/>
        <source>Rizoz Manager in &quot;%1&quot; was installed by your package manager (package &quot;%2&quot;).<byte value="xd"/>
Updates and removal are left to it: use your software centre, or for example &quot;sudo apt upgrade&quot; or &quot;sudo apt remove %2&quot;.</source>
        <translation>Rizoz Manager in „%1“ wurde von Ihrer Paketverwaltung installiert (Paket „%2“).
Aktualisierung und Entfernung bleiben ihr überlassen: Verwenden Sie Ihre Softwareverwaltung oder zum Beispiel „sudo apt upgrade“ bzw. „sudo apt remove %2“.</translation>
    </message>
</context>
<context>
    <name>PadStore</name>
    <message>
        <location filename="../src/notes/padstore.cpp" line="+293"/>
        <source>A note needs a name.</source>
        <translation>Eine Notiz braucht einen Namen.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>There is another note with this name: %1</source>
        <translation>Es gibt bereits eine Notiz mit diesem Namen: %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&quot;%1&quot; is the name of a section of the notes list file; please choose another name.</source>
        <translation>„%1“ ist der Name eines Abschnitts der Notizlistendatei; bitte wählen Sie einen anderen Namen.</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>the file could not be copied</source>
        <translation>die Datei konnte nicht kopiert werden</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>The note &quot;%1&quot; was not renamed: its file %2 could not be given the new name %3 (%4).
The note keeps its name and its text.</source>
        <translation>Die Notiz „%1“ wurde nicht umbenannt: Die Datei %2 konnte nicht den neuen Namen %3 erhalten (%4).
Die Notiz behält ihren Namen und ihren Text.</translation>
    </message>
    <message>
        <location line="+36"/>
        <source>The note &quot;%1&quot; was not renamed to &quot;%2&quot;: the list of notes could not be written.
%3
The note keeps its name and its text.</source>
        <translation>Die Notiz „%1“ wurde nicht in „%2“ umbenannt: Die Notizliste konnte nicht geschrieben werden.
%3
Die Notiz behält ihren Namen und ihren Text.</translation>
    </message>
    <message>
        <location filename="../src/notes/padstoredeleted.cpp" line="+37"/>
        <source>%1
The deleted note&apos;s file stays as it was: %2</source>
        <translation>%1
Die Datei der gelöschten Notiz bleibt, wie sie war: %2</translation>
    </message>
    <message>
        <location line="+171"/>
        <location filename="../src/notes/padstoreload.cpp" line="+554"/>
        <source>%1 (the file of note &quot;%2&quot;)</source>
        <translation>%1 (die Datei der Notiz „%2“)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 (not a deleted note&apos;s file in %2)</source>
        <translation>%1 (keine Datei einer gelöschten Notiz in %2)</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>%1 (it could not be renamed to %2)</source>
        <translation>%1 (sie konnte nicht in %2 umbenannt werden)</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>These files were not recovered:</source>
        <translation>Diese Dateien wurden nicht wiederhergestellt:</translation>
    </message>
    <message>
        <location filename="../src/notes/padstorefiles.cpp" line="+27"/>
        <source>Cannot save. File not Assigned to memo.</source>
        <translation>Speichern nicht möglich. Der Notiz ist keine Datei zugeordnet.</translation>
    </message>
    <message>
        <location line="+10"/>
        <location line="+82"/>
        <source>The note &quot;%1&quot;</source>
        <translation>Die Notiz „%1“</translation>
    </message>
    <message>
        <location line="-63"/>
        <source>Cannot create backup for :%1</source>
        <translation>Sicherung nicht möglich für: %1</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Cannot save to %1
Another program changed the file and its version could not be kept aside. Your text stays in the note; it is saved with the next change.</source>
        <translation>Speichern in %1 nicht möglich
Ein anderes Programm hat die Datei geändert, und seine Fassung konnte nicht beiseitegelegt werden. Ihr Text bleibt in der Notiz; er wird mit der nächsten Änderung gespeichert.</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Cannot save to %1
%2</source>
        <translation>Speichern in %1 nicht möglich
%2</translation>
    </message>
    <message>
        <location line="+56"/>
        <source>Cannot read %1
%2</source>
        <translation>%1 kann nicht gelesen werden
%2</translation>
    </message>
    <message>
        <location line="+54"/>
        <source>The folder %1 was a link to another place, put there by another program. Nothing was read from there or written there: the link is kept as %2, and a new folder of this program&apos;s own takes its place. Notes you open or save from now on are kept in the new folder.</source>
        <translation>Der Ordner %1 war ein Link an einen anderen Ort, angelegt von einem anderen Programm. Dort wurde nichts gelesen oder geschrieben: Der Link wird als %2 aufbewahrt, und ein neuer, eigener Ordner dieses Programms tritt an seine Stelle. Notizen, die Sie ab jetzt öffnen oder speichern, liegen im neuen Ordner.</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>%1 was replaced by another program with %2, which could not be moved aside. Nothing was read from it or written to it; the list of notes is not written until it is moved away.</source>
        <translation>%1 wurde von einem anderen Programm durch %2 ersetzt, und dies ließ sich nicht beiseitelegen. Nichts wurde daraus gelesen oder hineingeschrieben; die Notizliste wird erst wieder geschrieben, wenn es entfernt wurde.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>%1 was replaced by another program with %2. Nothing was read from it or written to it; it is kept as %3, and a file of this program&apos;s own is written in its place.</source>
        <translation>%1 wurde von einem anderen Programm durch %2 ersetzt. Nichts wurde daraus gelesen oder hineingeschrieben; es wird als %3 aufbewahrt, und an seiner Stelle wird eine eigene Datei dieses Programms geschrieben.</translation>
    </message>
    <message>
        <location filename="../src/notes/padstoreload.cpp" line="-508"/>
        <source>it is larger than 64 MB, far larger than any list of notes</source>
        <translation>sie ist größer als 64 MB, weit größer als jede Notizliste</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>%1 is missing.</source>
        <translation>%1 fehlt.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 is empty.</source>
        <translation>%1 ist leer.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 cannot be read (%2).</source>
        <translation>%1 kann nicht gelesen werden (%2).</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 holds no list of notes.</source>
        <translation>%1 enthält keine Notizliste.</translation>
    </message>
    <message numerus="yes">
        <source>… and %n more</source>
        <translation type="vanished">
            <numerusform>… und %n weitere</numerusform>
            <numerusform>… und %n weitere</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+36"/>
        <source>… and %Ln more</source>
        <translation>
            <numerusform>… und %Ln weitere</numerusform>
            <numerusform>… und %Ln weitere</numerusform>
        </translation>
    </message>
    <message>
        <location line="+168"/>
        <source>These notes were missing from the list and were added again: %1.</source>
        <translation>Diese Notizen fehlten in der Liste und wurden wieder aufgenommen: %1.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>These lines of %1 could not be read and were skipped:
%2</source>
        <translation>Diese Zeilen von %1 konnten nicht gelesen werden und wurden übersprungen:
%2</translation>
    </message>
    <message>
        <location line="+41"/>
        <source>It is kept as %1.</source>
        <translation>Sie wird als %1 aufbewahrt.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>It could not be copied aside, so it is left as it is: changes to the list of notes are not written until it is moved away or the program can read it.</source>
        <translation>Sie konnte nicht beiseitekopiert werden und bleibt daher, wie sie ist: Änderungen an der Notizliste werden erst geschrieben, wenn sie entfernt wurde oder das Programm sie lesen kann.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>The notes were loaded from its safety copy %1; the list is written again at the next change.</source>
        <translation>Die Notizen wurden aus ihrer Sicherheitskopie %1 geladen; die Liste wird bei der nächsten Änderung neu geschrieben.</translation>
    </message>
    <message>
        <location line="+122"/>
        <source>%1 is incomplete (it was probably cut short).</source>
        <translation>%1 ist unvollständig (sie wurde wahrscheinlich abgeschnitten).</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>It has no settings for %1.</source>
        <translation>Sie enthält keine Einstellungen für %1.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>It names no file for %1.</source>
        <translation>Sie nennt keine Datei für %1.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Those notes took their settings from the safety copy or their file from the notes folder by name.</source>
        <translation>Diese Notizen haben ihre Einstellungen aus der Sicherheitskopie oder ihre Datei anhand des Namens aus dem Notizordner übernommen.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The damaged list is kept as %1.</source>
        <translation>Die beschädigte Liste wird als %1 aufbewahrt.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The safety copy %1 still holds the last complete list.</source>
        <translation>Die Sicherheitskopie %1 enthält noch die letzte vollständige Liste.</translation>
    </message>
    <message>
        <location line="+63"/>
        <source>%1 (not a file name in the notes folder)</source>
        <translation>%1 (kein Dateiname im Notizordner)</translation>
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
        <location line="+175"/>
        <source>The note &quot;%1&quot; was not found.</source>
        <translation>Die Notiz „%1“ wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>Restored the note %1.</source>
        <translation type="vanished">Die Notiz %1 wurde wiederhergestellt.</translation>
    </message>
    <message>
        <source>Restored the notes %1.</source>
        <translation type="vanished">Die Notizen %1 wurden wiederhergestellt.</translation>
    </message>
    <message>
        <source> Double-click it in the list of notes to open it.</source>
        <translation type="vanished"> Doppelklicken Sie in der Notizliste darauf, um sie zu öffnen.</translation>
    </message>
    <message>
        <location filename="../src/notes/ui/padspagecommands.cpp" line="+89"/>
        <source>Are you sure you want to delete note &quot;%1&quot;?</source>
        <translation>Möchten Sie die Notiz „%1“ wirklich löschen?</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>Rename note</source>
        <translation>Notiz umbenennen</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>New note name</source>
        <translation>Neuer Name der Notiz</translation>
    </message>
    <message>
        <location line="+171"/>
        <source>Restored the note %1. Double-click it in the list of notes to open it.</source>
        <translation>Die Notiz %1 wurde wiederhergestellt. Doppelklicken Sie in der Notizliste darauf, um sie zu öffnen.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Restored the notes %1. Double-click one in the list of notes to open it.</source>
        <translation>Die Notizen %1 wurden wiederhergestellt. Doppelklicken Sie in der Notizliste auf eine, um sie zu öffnen.</translation>
    </message>
</context>
<context>
    <name>Paths</name>
    <message>
        <location filename="../src/common/paths.cpp" line="+247"/>
        <source>The folder %1 is not a folder of this user&apos;s; it stays where it is.</source>
        <translation>Der Ordner %1 gehört nicht diesem Benutzer; er bleibt, wo er ist.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Could not create the folder %1</source>
        <translation>Der Ordner %1 konnte nicht angelegt werden</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Could not move the data folder %1 to %2 (%3); it stays in use where it is.</source>
        <translation>Der Datenordner %1 konnte nicht nach %2 verschoben werden (%3); er wird weiter an seinem Ort verwendet.</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>You have specified &quot;noinstall&quot; while in &quot;%1&quot;.<byte value="xd"/>
Some settings will be created in %1</source>
        <translation>Sie haben „noinstall“ angegeben, während das Programm in „%1“ liegt.
Einige Einstellungen werden in %1 angelegt</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <location filename="../src/notes/ui/editortoolbar.cpp" line="+9"/>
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
    <name>QueryWords</name>
    <message>
        <location filename="../src/search/querywords.cpp" line="+380"/>
        <source>%1 needs a category name — searched as text</source>
        <translation>%1 braucht einen Kategorienamen — als Text gesucht</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>%1 is not a status (open, done, both, overdue) — searched as text</source>
        <translation>%1 ist kein Status (open, done, both, overdue) — als Text gesucht</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>%1 is not a date — searched as text</source>
        <translation>%1 ist kein Datum — als Text gesucht</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>%1 is not a priority number — searched as text</source>
        <translation>%1 ist keine Prioritätszahl — als Text gesucht</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>%1 is not a repeat (any, none, daily, weekly, monthly, yearly) — searched as text</source>
        <translation>%1 ist keine Wiederholung (any, none, daily, weekly, monthly, yearly) — als Text gesucht</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>%1 is not a query word — searched as text</source>
        <translation>%1 ist kein Suchwort — als Text gesucht</translation>
    </message>
    <message>
        <location line="+58"/>
        <source>Search in tasks and notes. Words that narrow the tasks:</source>
        <translation>Suche in Aufgaben und Notizen. Wörter, die die Aufgaben eingrenzen:</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>note: or task: searches only the notes or only the tasks</source>
        <translation>note: oder task: durchsucht nur die Notizen oder nur die Aufgaben</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&quot;exact phrase&quot;; -word leaves out (-cat:Home, -milk)</source>
        <translation>&quot;genaue Wortfolge&quot;; -Wort schließt aus (-cat:Home, -Milch)</translation>
    </message>
</context>
<context>
    <name>QuickCaptureActions</name>
    <message>
        <location filename="../src/app/ui/quickcaptureactions.cpp" line="+76"/>
        <source>The draft pad could not be loaded, so nothing was added to it. The text stays in the window; copy it elsewhere or restart the program.</source>
        <translation>Der Entwurf konnte nicht geladen werden, daher wurde ihm nichts hinzugefügt. Der Text bleibt im Fenster; kopieren Sie ihn an eine andere Stelle oder starten Sie das Programm neu.</translation>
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
    <name>RecoveredText</name>
    <message>
        <location filename="../src/diagnostics/crashrecovery.cpp" line="+66"/>
        <source>Draft pad</source>
        <translation>Entwurf</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Note &quot;%1…&quot;</source>
        <comment>a note&apos;s name cut short</comment>
        <translation>Notiz „%1…“</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Note &quot;%1&quot;</source>
        <translation>Notiz „%1“</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Editor %1</source>
        <translation>Editor %1</translation>
    </message>
    <message>
        <location line="+59"/>
        <source>The file is too large to be recovered text: %1</source>
        <translation>Die Datei ist zu groß für einen wiederhergestellten Text: %1</translation>
    </message>
</context>
<context>
    <name>RecoveredTextDialog</name>
    <message>
        <location filename="../src/diagnostics/ui/exceptionreportui.cpp" line="+115"/>
        <source>Recovered text</source>
        <translation>Wiederhergestellter Text</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>This text could not be saved when the program last ended. &quot;Put back&quot; returns it to its note or the draft pad as unsaved text, which you can look over and save; nothing is written over your files until then. Texts you do not answer are offered again at the next start.</source>
        <translation>Dieser Text konnte beim letzten Beenden des Programms nicht gespeichert werden. „Zurücklegen“ gibt ihn als ungespeicherten Text an seine Notiz oder den Entwurf zurück, wo Sie ihn durchsehen und speichern können; bis dahin wird nichts in Ihren Dateien überschrieben. Texte, zu denen Sie nichts wählen, werden beim nächsten Start wieder angeboten.</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Text of</source>
        <translation>Text von</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Kept at</source>
        <translation>Aufbewahrt am</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>First line</source>
        <translation>Erste Zeile</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>&amp;Put back</source>
        <translation>&amp;Zurücklegen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>&amp;Keep in folder only</source>
        <translation>Nur im Ordner &amp;behalten</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Open folder</source>
        <translation>&amp;Ordner öffnen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Later</source>
        <translation>&amp;Später</translation>
    </message>
    <message>
        <location line="+51"/>
        <source>The recovered text of %1 cannot be read.
%2</source>
        <translation>Der wiederhergestellte Text von %1 kann nicht gelesen werden.
%2</translation>
    </message>
</context>
<context>
    <name>Reminders</name>
    <message>
        <location filename="../src/tasks/reminders.cpp" line="+89"/>
        <source>Missed reminder</source>
        <translation>Verpasste Erinnerung</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Reminder</source>
        <translation>Erinnerung</translation>
    </message>
    <message numerus="yes">
        <location line="+3"/>
        <source>%n missed reminders</source>
        <translation>
            <numerusform>%n verpasste Erinnerung</numerusform>
            <numerusform>%n verpasste Erinnerungen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%n reminders</source>
        <translation>
            <numerusform>%n Erinnerung</numerusform>
            <numerusform>%n Erinnerungen</numerusform>
        </translation>
    </message>
    <message>
        <location line="+9"/>
        <source>%1 (due %2)</source>
        <translation>%1 (fällig %2)</translation>
    </message>
</context>
<context>
    <name>RepeatRule</name>
    <message>
        <location filename="../src/tasks/repeatrule.cpp" line="+157"/>
        <source>A repeat rule is one of: daily, weekdays, weekly, monthly, yearly, every N days, every N weeks, every N months, every N years (N from 1 to %1), every mon,wed, every 2 weeks on tue,thu, last fri monthly, 2nd tue monthly, monthly on day 15, or an iCalendar rule such as RRULE:FREQ=WEEKLY;BYDAY=MO,WE.</source>
        <translation>Eine Wiederholungsregel ist eine von (auf Englisch): daily, weekdays, weekly, monthly, yearly, every N days, every N weeks, every N months, every N years (N von 1 bis %1), every mon,wed, every 2 weeks on tue,thu, last fri monthly, 2nd tue monthly, monthly on day 15, oder eine iCalendar-Regel wie RRULE:FREQ=WEEKLY;BYDAY=MO,WE.</translation>
    </message>
</context>
<context>
    <name>RepeatRuleDialog</name>
    <message>
        <location filename="../src/tasks/ui/repeatruledialog.cpp" line="+35"/>
        <source>day</source>
        <translation>Tag</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>days</source>
        <translation>Tage</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>week</source>
        <translation>Woche</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>weeks</source>
        <translation>Wochen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>month</source>
        <translation>Monat</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>months</source>
        <translation>Monate</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>year</source>
        <translation>Jahr</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>years</source>
        <translation>Jahre</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Repeat rule</source>
        <translation>Wiederholungsregel</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Re&amp;place it with a rule made here</source>
        <translation>Durch eine hier erstellte Regel &amp;ersetzen</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Daily</source>
        <translation>Täglich</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Weekly</source>
        <translation>Wöchentlich</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Monthly</source>
        <translation>Monatlich</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Yearly</source>
        <translation>Jährlich</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Repeats:</source>
        <translation>&amp;Wiederholung:</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>E&amp;very:</source>
        <translation>A&amp;lle:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>On &amp;these days</source>
        <translation>An &amp;diesen Tagen</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>On which day</source>
        <translation>An welchem Tag</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The &amp;same day as the due date</source>
        <translation>Am &amp;selben Tag wie das Fälligkeitsdatum</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>On da&amp;y</source>
        <translation>Am &amp;Tag</translation>
    </message>
    <message>
        <location line="+6"/>
        <location line="+9"/>
        <source>last</source>
        <translation>letzten</translation>
    </message>
    <message>
        <location line="-8"/>
        <source>On t&amp;he</source>
        <translation>A&amp;m</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>first</source>
        <translation>ersten</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>second</source>
        <translation>zweiten</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>third</source>
        <translation>dritten</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>fourth</source>
        <translation>vierten</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>In &amp;month:</source>
        <translation>Im M&amp;onat:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>the due date&apos;s month</source>
        <translation>im Monat des Fälligkeitsdatums</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Ends</source>
        <translation>Endet</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Never</source>
        <translation>&amp;Nie</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;After</source>
        <translation>Nac&amp;h</translation>
    </message>
    <message>
        <location line="+5"/>
        <source> times</source>
        <translation> Mal</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>On a &amp;date</source>
        <translation>An einem Dat&amp;um</translation>
    </message>
    <message>
        <location line="+50"/>
        <source>custom rule: %1</source>
        <translation>eigene Regel: %1</translation>
    </message>
    <message>
        <location line="+131"/>
        <source>Kept as it is: custom rule</source>
        <translation>Bleibt, wie sie ist: eigene Regel</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Repeats %1</source>
        <translation>Wiederholung: %1</translation>
    </message>
</context>
<context>
    <name>RepeatRuleWords</name>
    <message>
        <location filename="../src/tasks/repeatruledescribe.cpp" line="+18"/>
        <source>Monday</source>
        <translation>Montag</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Tuesday</source>
        <translation>Dienstag</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Wednesday</source>
        <translation>Mittwoch</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Thursday</source>
        <translation>Donnerstag</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Friday</source>
        <translation>Freitag</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Saturday</source>
        <translation>Samstag</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Sunday</source>
        <translation>Sonntag</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>%1 and %2</source>
        <translation>%1 und %2</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>first</source>
        <translation>ersten</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>second</source>
        <translation>zweiten</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>third</source>
        <translation>dritten</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>fourth</source>
        <translation>vierten</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>fifth</source>
        <translation>fünften</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>last</source>
        <translation>letzten</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>second to last</source>
        <translation>vorletzten</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1th</source>
        <translation>%1.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>January</source>
        <translation>Januar</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>February</source>
        <translation>Februar</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>March</source>
        <translation>März</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>April</source>
        <translation>April</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>May</source>
        <translation>Mai</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>June</source>
        <translation>Juni</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>July</source>
        <translation>Juli</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>August</source>
        <translation>August</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>September</source>
        <translation>September</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>October</source>
        <translation>Oktober</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>November</source>
        <translation>November</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>December</source>
        <translation>Dezember</translation>
    </message>
    <message numerus="yes">
        <location line="+8"/>
        <source>every %n days</source>
        <translation>
            <numerusform>jeden Tag</numerusform>
            <numerusform>alle %n Tage</numerusform>
        </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>every day</source>
        <translation>jeden Tag</translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source>every %n weeks</source>
        <translation>
            <numerusform>jede Woche</numerusform>
            <numerusform>alle %n Wochen</numerusform>
        </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>every week</source>
        <translation>jede Woche</translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source>every %n months</source>
        <translation>
            <numerusform>jeden Monat</numerusform>
            <numerusform>alle %n Monate</numerusform>
        </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>every month</source>
        <translation>jeden Monat</translation>
    </message>
    <message numerus="yes">
        <location line="+4"/>
        <source>every %n years</source>
        <translation>
            <numerusform>jedes Jahr</numerusform>
            <numerusform>alle %n Jahre</numerusform>
        </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>every year</source>
        <translation>jedes Jahr</translation>
    </message>
    <message numerus="yes">
        <location line="+18"/>
        <source>on day %1 of every %n months (the last day in shorter months)</source>
        <translation>
            <numerusform>am %1. jedes Monats (in kürzeren Monaten am letzten Tag)</numerusform>
            <numerusform>am %1. alle %n Monate (in kürzeren Monaten am letzten Tag)</numerusform>
        </translation>
    </message>
    <message>
        <location line="+4"/>
        <source>on day %1 of every month (the last day in shorter months)</source>
        <translation>am %1. jedes Monats (in kürzeren Monaten am letzten Tag)</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>custom rule</source>
        <translation>eigene Regel</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>the month, %1</source>
        <translation>im Monat, %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>on the %1 %2 of %3</source>
        <translation>am %1 %2, %3</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>on the last day of %1</source>
        <translation>am letzten Tag, %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 on %2 %3</source>
        <translation>%1 am %3. %2</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>on day %1 of %2</source>
        <translation>am %1., %2</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>every weekday</source>
        <translation>jeden Werktag</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 on %2</source>
        <translation>%1 am %2</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>every %1</source>
        <translation>jeden %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 of %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 in %2</source>
        <translation>%1 im %2</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1, once</source>
        <translation>%1, einmal</translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%1, %n times</source>
        <translation>
            <numerusform>%1, %n-mal</numerusform>
            <numerusform>%1, %n-mal</numerusform>
        </translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1, until %2</source>
        <translation>%1, bis %2</translation>
    </message>
</context>
<context>
    <name>SearchPanel</name>
    <message>
        <location filename="../src/search/ui/searchpanel.cpp" line="+96"/>
        <source>Search in tasks and notes:</source>
        <translation>In Aufgaben und Notizen suchen:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Searches the tasks, the notes and the draft pad; Enter searches</source>
        <translation>Durchsucht die Aufgaben, die Notizen und den Entwurf; Eingabe startet die Suche</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>search</source>
        <translation>suchen</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Clear filter</source>
        <translation>Filter aufheben</translation>
    </message>
    <message>
        <location line="+160"/>
        <source>Nothing found — try fewer words</source>
        <translation>Nichts gefunden – versuchen Sie es mit weniger Wörtern</translation>
    </message>
    <message>
        <location line="+150"/>
        <source>Search box</source>
        <translation>Suchfeld</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Clear search and filter</source>
        <translation>Suche und Filter aufheben</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Find in text...</source>
        <translation>Im Text suchen...</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Find next</source>
        <translation>Weitersuchen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Find previous</source>
        <translation>Rückwärts weitersuchen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Replace...</source>
        <translation>Ersetzen...</translation>
    </message>
</context>
<context>
    <name>SearchResults</name>
    <message>
        <location filename="../src/search/searchresults.cpp" line="+148"/>
        <source>searching</source>
        <translation>wird gesucht</translation>
    </message>
    <message numerus="yes">
        <source>results in %n pads</source>
        <translation type="vanished">
            <numerusform>Treffer in %n Notiz</numerusform>
            <numerusform>Treffer in %n Notizen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+5"/>
        <source>results in %Ln pads</source>
        <translation>
            <numerusform>Treffer in %Ln Notiz</numerusform>
            <numerusform>Treffer in %Ln Notizen</numerusform>
        </translation>
    </message>
    <message>
        <location line="+5"/>
        <source>results in draftpad</source>
        <translation>Treffer im Entwurf</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>%1 (not searched, too large: %2)</source>
        <translation>%1 (nicht durchsucht, zu groß: %2)</translation>
    </message>
    <message numerus="yes">
        <location line="+8"/>
        <source>results in %Ln tasks</source>
        <translation>
            <numerusform>Treffer in %Ln Aufgabe</numerusform>
            <numerusform>Treffer in %Ln Aufgaben</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>results in %n tasks</source>
        <translation type="vanished">
            <numerusform>Treffer in %n Aufgabe</numerusform>
            <numerusform>Treffer in %n Aufgaben</numerusform>
        </translation>
    </message>
    <message>
        <location line="+7"/>
        <source>pad %1 of %2</source>
        <translation>Notiz %1 von %2</translation>
    </message>
</context>
<context>
    <name>SessionFile</name>
    <message>
        <location filename="../src/settings/sessionfile.cpp" line="+43"/>
        <source>The file could not be read, so it is left as it is.</source>
        <translation>Die Datei konnte nicht gelesen werden, daher bleibt sie, wie sie ist.</translation>
    </message>
</context>
<context>
    <name>SettingsPanel</name>
    <message>
        <location filename="../src/app/ui/settingspanel.cpp" line="+24"/>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <location line="+10"/>
        <location line="+1"/>
        <location line="+58"/>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <location line="-57"/>
        <source>Closes the settings (Esc)</source>
        <translation>Schließt die Einstellungen (Esc)</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Settings pages</source>
        <translation>Einstellungsseiten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Manage Categories</source>
        <translation>Kategorien verwalten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Sync</source>
        <translation>Synchronisierung</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Minimize To Tray</source>
        <translation>In den Infobereich minimieren</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Close To Tray</source>
        <translation>Beim Schließen in den Infobereich</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Always show the tray icon</source>
        <translation>Symbol im Infobereich immer anzeigen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Ask before marking completed</source>
        <translation>Vor dem Erledigen nachfragen</translation>
    </message>
</context>
<context>
    <name>SettingsProject</name>
    <message>
        <location filename="../src/settings/settingsproject.cpp" line="+52"/>
        <source>The settings file is open already.</source>
        <translation>Die Einstellungsdatei ist bereits geöffnet.</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>The settings file %1 was replaced by another program with a link or something else that is not a file of this program&apos;s own. Nothing was read from it or written to it; it is kept as %2. The options show their default values, and the next save writes a settings file of this program&apos;s own.</source>
        <translation>Die Einstellungsdatei %1 wurde von einem anderen Programm durch eine Verknüpfung oder etwas anderes ersetzt, das keine eigene Datei dieses Programms ist. Es wurde nichts daraus gelesen oder hineingeschrieben; sie wird als %2 aufbewahrt. Die Optionen zeigen ihre Standardwerte, und das nächste Speichern schreibt eine eigene Einstellungsdatei dieses Programms.</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>The settings file %1 cannot be read. The options show their default values, and changes to them are not saved while the file cannot be read; the file itself and the backup folder are left as they are.</source>
        <translation>Die Einstellungsdatei %1 kann nicht gelesen werden. Die Optionen zeigen ihre Standardwerte, und Änderungen daran werden nicht gespeichert, solange die Datei nicht gelesen werden kann; die Datei selbst und der Sicherungsordner bleiben, wie sie sind.</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Component %1 not found</source>
        <translation>Komponente %1 nicht gefunden</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Unknown class for object %1</source>
        <translation>Unbekannte Klasse für das Objekt %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Unknown LV class for object: %1, class: %2</source>
        <translation>Unbekannte LV-Klasse für das Objekt: %1, Klasse: %2</translation>
    </message>
    <message>
        <location line="+20"/>
        <location line="+23"/>
        <source>Unknown property: %1</source>
        <translation>Unbekannte Eigenschaft: %1</translation>
    </message>
    <message>
        <location line="+41"/>
        <source>Saving to %1 FAILED<byte value="xd"/>
%2</source>
        <translation>Speichern in %1 FEHLGESCHLAGEN
%2</translation>
    </message>
</context>
<context>
    <name>Shell</name>
    <message>
        <location filename="../src/common/shell.cpp" line="+83"/>
        <source>Could not find target file: %1</source>
        <translation>Die Zieldatei wurde nicht gefunden: %1</translation>
    </message>
    <message>
        <location line="+49"/>
        <source>Could not start process: empty command line</source>
        <translation>Der Prozess konnte nicht gestartet werden: leere Befehlszeile</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Could not start process: %1</source>
        <translation>Der Prozess konnte nicht gestartet werden: %1</translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <location filename="../src/app/singleinstance.cpp" line="+93"/>
        <source>The folder %1 is not used to keep one copy of the program running (%2). Using %3 instead. Remove %1 to stop this message.</source>
        <translation>Der Ordner %1 wird nicht verwendet, um nur eine Instanz des Programms laufen zu lassen (%2). Stattdessen wird %3 verwendet. Entfernen Sie %1, damit diese Meldung nicht mehr erscheint.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The folder %1 is not safe either (%2).</source>
        <translation>Der Ordner %1 ist ebenfalls nicht sicher (%2).</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>it cannot be created: %1</source>
        <translation>er kann nicht angelegt werden: %1</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>it is not a folder</source>
        <translation>er ist kein Ordner</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>it belongs to another user</source>
        <translation>er gehört einem anderen Benutzer</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>other users can use it: mode %1</source>
        <translation>andere Benutzer können ihn verwenden: Modus %1</translation>
    </message>
</context>
<context>
    <name>SqlEngine</name>
    <message>
        <location filename="../src/tasks/sqlengine.cpp" line="+29"/>
        <source>The task database</source>
        <translation>Die Aufgabendatenbank</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The disk holding %1 is full (%2).
Free some space on it, then try again.</source>
        <translation>Der Datenträger mit %1 ist voll (%2).
Geben Sie dort Platz frei und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1 is in use by another program (%2).
Wait a moment, or end the other program (such as tasks-cli or a second copy of this one), then try again.</source>
        <translation>%1 wird von einem anderen Programm verwendet (%2).
Warten Sie einen Moment oder beenden Sie das andere Programm (etwa tasks-cli oder eine zweite Kopie dieses Programms) und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1 cannot be written (%2).
Check that you may write to the file and its folder, then try again.</source>
        <translation>%1 kann nicht geschrieben werden (%2).
Prüfen Sie, ob Sie in die Datei und ihren Ordner schreiben dürfen, und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The disk reported an error with %1 (%2).
Check the disk, then try again.</source>
        <translation>Der Datenträger meldete einen Fehler mit %1 (%2).
Prüfen Sie den Datenträger und versuchen Sie es erneut.</translation>
    </message>
</context>
<context>
    <name>StatisticsPage</name>
    <message>
        <location filename="../src/stats/ui/statisticspage_controls.cpp" line="+24"/>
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
        <location line="+13"/>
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
        <location line="+70"/>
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
        <location line="+11"/>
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
        <location filename="../src/stats/ui/statisticspage.cpp" line="+87"/>
        <location filename="../src/stats/ui/statisticspage_controls.cpp" line="-108"/>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <location line="+79"/>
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
        <location filename="../src/stats/ui/statisticspage_save.cpp" line="+14"/>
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
    <name>StatsPeriod</name>
    <message>
        <location filename="../src/stats/statsperiod.cpp" line="+39"/>
        <source>&lt;expired&gt;</source>
        <translation>&lt;abgelaufen&gt;</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1d</source>
        <comment>a number of days</comment>
        <translation>%1 T</translation>
    </message>
</context>
<context>
    <name>StreamLines</name>
    <message>
        <location filename="../src/data/streamlines.cpp" line="+22"/>
        <source>Cannot open %1: %2</source>
        <translation>%1 kann nicht geöffnet werden: %2</translation>
    </message>
</context>
<context>
    <name>SyncAccount</name>
    <message>
        <location filename="../src/sync/syncaccount.cpp" line="+41"/>
        <source>the desktop&apos;s secret store holds no password for this account</source>
        <translation>der Passwortspeicher des Desktops enthält kein Passwort für dieses Konto</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>no desktop secret store answers (%1)</source>
        <translation>kein Passwortspeicher des Desktops antwortet (%1)</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>the desktop&apos;s secret store did not answer</source>
        <translation>der Passwortspeicher des Desktops hat nicht geantwortet</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>no desktop secret store is running</source>
        <translation>es läuft kein Passwortspeicher des Desktops</translation>
    </message>
    <message>
        <location line="+111"/>
        <source>&quot;%1&quot; is no server address; give one such as https://example.org/dav/</source>
        <translation>„%1“ ist keine Server-Adresse; geben Sie eine wie https://example.org/dav/ an</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The address holds a user name or password; give it without them (as %1): the user name goes in the user field and the password in the password field (for tasks-cli: --user and --password-file).</source>
        <translation>Die Adresse enthält einen Benutzernamen oder ein Passwort; geben Sie sie ohne diese an (als %1): Der Benutzername gehört in das Feld für den Benutzernamen und das Passwort in das Passwortfeld (für tasks-cli: --user und --password-file).</translation>
    </message>
</context>
<context>
    <name>SyncControls</name>
    <message>
        <location filename="../src/sync/ui/synccontrols.cpp" line="+59"/>
        <source>Cancel the sync (Esc)</source>
        <translation>Synchronisierung abbrechen (Esc)</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Show</source>
        <translation>Zeigen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Show the conflict copy in the task list</source>
        <translation>Die Konfliktkopie in der Aufgabenliste zeigen</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>Sync now</source>
        <translation>Jetzt synchronisieren</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Cancel sync</source>
        <translation>Synchronisierung abbrechen</translation>
    </message>
    <message>
        <location line="+47"/>
        <source>Sync off: its settings cannot be read</source>
        <translation>Synchronisierung aus: ihre Einstellungen können nicht gelesen werden</translation>
    </message>
</context>
<context>
    <name>SyncEngine</name>
    <message>
        <location filename="../src/sync/syncengine.cpp" line="+184"/>
        <source>Looking for the task list</source>
        <translation>Aufgabenliste wird gesucht</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Asking the server for changes</source>
        <translation>Änderungen werden beim Server abgefragt</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The server&apos;s task list names %1, which is not one of its tasks (it leads out of the list or to another server); it was left alone.</source>
        <translation>Die Aufgabenliste des Servers nennt %1, das keine ihrer Aufgaben ist (es führt aus der Liste hinaus oder zu einem anderen Server); es wurde nicht angerührt.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The server&apos;s task list names a task by an address holding bytes no address has (%1); it was left alone.</source>
        <translation>Die Aufgabenliste des Servers nennt eine Aufgabe mit einer Adresse, die Bytes enthält, die keine Adresse hat (%1); sie wurde nicht angerührt.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The server sent only part of the task list, so no task was deleted here for missing from it; the rest is asked for at the next sync.</source>
        <translation>Der Server hat nur einen Teil der Aufgabenliste gesendet, daher wurde hier keine Aufgabe gelöscht, weil sie darin fehlte; der Rest wird bei der nächsten Synchronisierung abgefragt.</translation>
    </message>
    <message>
        <location line="+92"/>
        <source>Receiving %1 tasks</source>
        <translation>%1 Aufgaben werden empfangen</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>The server did not send its task %1 (answer %2); it is asked for again at the next sync.</source>
        <translation>Der Server hat seine Aufgabe %1 nicht gesendet (Antwort %2); sie wird bei der nächsten Synchronisierung erneut abgefragt.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Merging changes</source>
        <translation>Änderungen werden zusammengeführt</translation>
    </message>
    <message>
        <location line="+78"/>
        <location line="+11"/>
        <source>its UID is the one of %1</source>
        <translation>ihre UID ist die von %1</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>its UID belongs to another task here</source>
        <translation>ihre UID gehört hier zu einer anderen Aufgabe</translation>
    </message>
    <message>
        <location line="+46"/>
        <source>Sending %1 tasks</source>
        <translation>%1 Aufgaben werden gesendet</translation>
    </message>
    <message>
        <location filename="../src/sync/syncengine.h" line="+82"/>
        <source>Check them in the sync options.</source>
        <translation>Prüfen Sie sie in den Optionen der Synchronisierung.</translation>
    </message>
    <message>
        <location filename="../src/sync/syncengine_p.h" line="+144"/>
        <source>%1: %2 of %3</source>
        <translation>%1: %2 von %3</translation>
    </message>
    <message>
        <location filename="../src/sync/syncenginedownload.cpp" line="+58"/>
        <source>its text holds a NUL character</source>
        <translation>ihr Text enthält ein NUL-Zeichen</translation>
    </message>
    <message>
        <location line="+59"/>
        <source>&quot;%1&quot; was not added: the task table holds ids up to %2. Delete old tasks, then sync again.</source>
        <translation>„%1“ wurde nicht hinzugefügt: Die Aufgabentabelle enthält IDs bis %2. Löschen Sie alte Aufgaben und synchronisieren Sie dann erneut.</translation>
    </message>
    <message>
        <location line="+103"/>
        <source>The server&apos;s task &quot;%1&quot; (%2) was not taken: %3</source>
        <translation>Die Aufgabe „%1“ (%2) des Servers wurde nicht übernommen: %3</translation>
    </message>
    <message>
        <location line="+46"/>
        <source>the server&apos;s answer held bytes that are no XML text; they were read as �</source>
        <translation>die Antwort des Servers enthielt Bytes, die kein XML-Text sind; sie wurden als � gelesen</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>The server&apos;s task %1 was taken without what could not be read: %2.</source>
        <translation>Die Aufgabe %1 des Servers wurde ohne das übernommen, was nicht gelesen werden konnte: %2.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The server&apos;s task &quot;%1&quot; (%2) was taken without what could not be read: %3.</source>
        <translation>Die Aufgabe „%1“ (%2) des Servers wurde ohne das übernommen, was nicht gelesen werden konnte: %3.</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>The server&apos;s task %1 was not taken: %2. It is left as it is until it changes there.</source>
        <translation>Die Aufgabe %1 des Servers wurde nicht übernommen: %2. Sie bleibt, wie sie ist, bis sie sich dort ändert.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The server&apos;s task &quot;%1&quot; (%2) was not taken: %3. It is left as it is until it changes there.</source>
        <translation>Die Aufgabe „%1“ (%2) des Servers wurde nicht übernommen: %3. Sie bleibt, wie sie ist, bis sie sich dort ändert.</translation>
    </message>
    <message>
        <location filename="../src/sync/syncengineupload.cpp" line="+39"/>
        <source>Sending changed tasks</source>
        <translation>Geänderte Aufgaben werden gesendet</translation>
    </message>
    <message>
        <location line="+44"/>
        <source>Deleting tasks</source>
        <translation>Aufgaben werden gelöscht</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>The task noted at %1 is not inside the task list, so it was neither written nor deleted there.</source>
        <translation>Die unter %1 vermerkte Aufgabe liegt nicht in der Aufgabenliste, daher wurde sie dort weder geschrieben noch gelöscht.</translation>
    </message>
    <message>
        <location line="+79"/>
        <source>Sending tasks: %1 of %2</source>
        <translation>Aufgaben werden gesendet: %1 von %2</translation>
    </message>
</context>
<context>
    <name>SyncPage</name>
    <message>
        <location filename="../src/sync/ui/syncpage.cpp" line="+37"/>
        <source>&quot;%1&quot; kept as &quot;%1%2&quot;</source>
        <translation>„%1“ als „%1%2“ behalten</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>1 conflict</source>
        <translation>1 Konflikt</translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%n conflicts</source>
        <translation>
            <numerusform>%n Konflikt</numerusform>
            <numerusform>%n Konflikte</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+3"/>
        <source>%n conflicts: %1 and %2 more</source>
        <translation>
            <numerusform>%n Konflikt: %1 und %2 weitere</numerusform>
            <numerusform>%n Konflikte: %1 und %2 weitere</numerusform>
        </translation>
    </message>
    <message>
        <location line="+3"/>
        <source>1 conflict: %1</source>
        <translation>1 Konflikt: %1</translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%n conflicts: %1</source>
        <translation>
            <numerusform>%n Konflikt: %1</numerusform>
            <numerusform>%n Konflikte: %1</numerusform>
        </translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Sync canceled</source>
        <translation>Synchronisierung abgebrochen</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Sync the tasks with a CalDAV task list (Nextcloud, Radicale, ...), both ways. Changes made offline go with the next sync.</source>
        <translation>Die Aufgaben mit einer CalDAV-Aufgabenliste (Nextcloud, Radicale, ...) in beide Richtungen synchronisieren. Offline vorgenommene Änderungen gehen mit der nächsten Synchronisierung mit.</translation>
    </message>
    <message>
        <source>https://example.org/dav/</source>
        <translation type="vanished">https://example.org/dav/</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>for example https://example.org/dav/</source>
        <translation>zum Beispiel https://example.org/dav/</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Server address:</source>
        <translation>&amp;Server-Adresse:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;User name:</source>
        <translation>&amp;Benutzername:</translation>
    </message>
    <message>
        <location line="+4"/>
        <location line="+100"/>
        <source>no password stored</source>
        <translation>kein Passwort gespeichert</translation>
    </message>
    <message>
        <location line="-99"/>
        <source>&amp;Password:</source>
        <translation>&amp;Passwort:</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>the first one, or a new &quot;Tasks&quot;</source>
        <translation>die erste oder eine neue „Tasks“</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>A name the server does not have yet creates that task list.</source>
        <translation>Ein Name, den der Server noch nicht hat, legt diese Aufgabenliste an.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Find task lists</source>
        <translation>Aufgabenlisten &amp;finden</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>&amp;Task list:</source>
        <translation>&amp;Aufgabenliste:</translation>
    </message>
    <message>
        <location line="+7"/>
        <source> min</source>
        <translation> Min.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Only with &quot;Sync now&quot;</source>
        <translation>Nur mit „Jetzt synchronisieren“</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Also syncs at the start and shortly after a change; 0: only on demand.</source>
        <translation>Synchronisiert auch beim Start und kurz nach einer Änderung; 0: nur auf Anforderung.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Sync &amp;every:</source>
        <translation>Synchronisieren all&amp;e:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Sa&amp;ve</source>
        <translation>Spei&amp;chern</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Sync &amp;now</source>
        <translation>&amp;Jetzt synchronisieren</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Last sync: none yet</source>
        <translation>Letzte Synchronisierung: noch keine</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Last sync: %1</source>
        <translation>Letzte Synchronisierung: %1</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>unchanged</source>
        <translation>unverändert</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>unchanged (not stored: kept until the program ends)</source>
        <translation>unverändert (nicht gespeichert: behalten, bis das Programm endet)</translation>
    </message>
    <message>
        <location line="+58"/>
        <source>Give the user name of the account.</source>
        <translation>Geben Sie den Benutzernamen des Kontos an.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The sync settings were not saved: %1</source>
        <translation>Die Einstellungen der Synchronisierung wurden nicht gespeichert: %1</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Saved: the tasks are not synced.</source>
        <translation>Gespeichert: Die Aufgaben werden nicht synchronisiert.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Saved.</source>
        <translation>Gespeichert.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Saved; storing the password in the desktop&apos;s secret store...</source>
        <translation>Gespeichert; das Passwort wird im Passwortspeicher des Desktops abgelegt...</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Saved; the password is in the desktop&apos;s secret store.</source>
        <translation>Gespeichert; das Passwort liegt im Passwortspeicher des Desktops.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Saved, but the password was not stored: %1. It is used until the program ends; enter it again after the next start.</source>
        <translation>Gespeichert, aber das Passwort wurde nicht abgelegt: %1. Es wird verwendet, bis das Programm endet; geben Sie es nach dem nächsten Start erneut ein.</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>Asking the desktop&apos;s secret store for the password...</source>
        <translation>Der Passwortspeicher des Desktops wird nach dem Passwort gefragt...</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>No password: %1. Enter it above.</source>
        <translation>Kein Passwort: %1. Geben Sie es oben ein.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Asking %1 for its task lists...</source>
        <translation>%1 wird nach seinen Aufgabenlisten gefragt...</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>%1 Check them above.</source>
        <translation>%1 Prüfen Sie sie oben.</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>The server has no task list yet: the first sync creates one named as above (&quot;Tasks&quot; when empty).</source>
        <translation>Der Server hat noch keine Aufgabenliste: Die erste Synchronisierung legt eine mit dem Namen oben an („Tasks“, wenn leer).</translation>
    </message>
    <message numerus="yes">
        <location line="+3"/>
        <source>%n task lists found; pick one, or type a new name to create that list.</source>
        <translation>
            <numerusform>%n Aufgabenliste gefunden; wählen Sie sie, oder geben Sie einen neuen Namen ein, um diese Liste anzulegen.</numerusform>
            <numerusform>%n Aufgabenlisten gefunden; wählen Sie eine, oder geben Sie einen neuen Namen ein, um diese Liste anzulegen.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SyncReport</name>
    <message numerus="yes">
        <location filename="../src/sync/syncengine.cpp" line="-430"/>
        <source>%n received</source>
        <translation>
            <numerusform>%n empfangen</numerusform>
            <numerusform>%n empfangen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%n sent</source>
        <translation>
            <numerusform>%n gesendet</numerusform>
            <numerusform>%n gesendet</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source>%n conflicting descriptions kept as &quot;(conflict)&quot; tasks</source>
        <translation>
            <numerusform>%n widersprüchliche Beschreibung als „(conflict)“-Aufgabe behalten</numerusform>
            <numerusform>%n widersprüchliche Beschreibungen als „(conflict)“-Aufgaben behalten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+4"/>
        <source>%n changed on the server meanwhile (merged next time)</source>
        <translation>
            <numerusform>%n inzwischen auf dem Server geändert (beim nächsten Mal zusammengeführt)</numerusform>
            <numerusform>%n inzwischen auf dem Server geändert (beim nächsten Mal zusammengeführt)</numerusform>
        </translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%L1 not taken</source>
        <translation>%L1 nicht übernommen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%L1 taken in part</source>
        <translation>%L1 teilweise übernommen</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Tasks synced: %1.</source>
        <translation>Aufgaben synchronisiert: %1.</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>%L1 tasks of the server not taken; the first %2:</source>
        <translation>%L1 Aufgaben des Servers nicht übernommen; die ersten %2:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%L1 tasks of the server taken in part; the first %2:</source>
        <translation>%L1 Aufgaben des Servers teilweise übernommen; die ersten %2:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%L1 tasks of the server not taken or taken in part; the first %2:</source>
        <translation>%L1 Aufgaben des Servers nicht oder teilweise übernommen; die ersten %2:</translation>
    </message>
</context>
<context>
    <name>SyncScheduler</name>
    <message>
        <location filename="../src/sync/syncscheduler.cpp" line="+116"/>
        <source>Syncing...</source>
        <translation>Synchronisierung läuft...</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Syncing: %1</source>
        <translation>Synchronisierung: %1</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Sync failed at %1: %2</source>
        <translation>Synchronisierung um %1 fehlgeschlagen: %2</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+7"/>
        <source>Synced at %1: %2.</source>
        <translation>Synchronisiert um %1: %2.</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>No password: %1. Enter it in Options, Sync.</source>
        <translation>Kein Passwort: %1. Geben Sie es unter Optionen, Synchronisierung ein.</translation>
    </message>
</context>
<context>
    <name>TDBListModel</name>
    <message>
        <location filename="../src/listview/tdblistmodel.cpp" line="+90"/>
        <source>primary key not found: %1</source>
        <translation>Primärschlüssel nicht gefunden: %1</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>error FieldDefs 101</source>
        <translation>Fehler FieldDefs 101</translation>
    </message>
    <message>
        <location line="+263"/>
        <source>Quick filter: %1 (&quot;Clear filter&quot; in the column&apos;s menu shows every row)</source>
        <translation>Schnellfilter: %1 („Filter aufheben“ im Menü der Spalte zeigt alle Zeilen)</translation>
    </message>
</context>
<context>
    <name>TDBListView</name>
    <message>
        <location filename="../src/listview/ui/tdblistview.cpp" line="+152"/>
        <source>Saving to %1 FAILED<byte value="xd"/>
%2<byte value="xd"/>
The list keeps its earlier column layout at the next start.</source>
        <translation>Speichern nach %1 FEHLGESCHLAGEN
%2
Die Liste behält beim nächsten Start ihre bisherige Spaltenanordnung.</translation>
    </message>
    <message>
        <location line="+235"/>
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
    <name>TExceptionDialog</name>
    <message>
        <location filename="../src/diagnostics/ui/exceptiondialog.cpp" line="+28"/>
        <location filename="../src/diagnostics/ui/exceptionreportui.cpp" line="-120"/>
        <source>TovanaExcept</source>
        <comment>the crash report window&apos;s title: a name</comment>
        <translation>TovanaExcept – Fehlerbericht</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Use Ctrl+C to copy the report to the clipboard</source>
        <translation>Mit Strg+C kopieren Sie den Bericht in die Zwischenablage</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
</context>
<context>
    <name>TFormAbout</name>
    <message>
        <location filename="../src/net/ui/formabout.cpp" line="+15"/>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Tovana Rizoz Manager</source>
        <translation>Tovana Rizoz Manager</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Tovana Software</source>
        <translation>Tovana Software</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Check for &amp;updates</source>
        <translation>Nach &amp;Updates suchen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>OK</source>
        <translation>OK</translation>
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
    <name>TFormFeedback</name>
    <message>
        <location filename="../src/net/ui/formfeedback.cpp" line="+24"/>
        <source>Tovana Software Feedback</source>
        <translation>Rückmeldung an Tovana Software</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>&amp;Name (optional)</source>
        <translation>&amp;Name (optional)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Email (optional)</source>
        <translation>&amp;E-Mail (optional)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Comments, problems suggestions</source>
        <translation>&amp;Kommentare, Probleme, Vorschläge</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>What will be sent:</source>
        <translation>Was gesendet wird:</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>No feedback server is configured, so feedback cannot be sent.</source>
        <translation>Es ist kein Server für Rückmeldungen eingerichtet, daher können keine Rückmeldungen gesendet werden.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Sending Feedback</source>
        <translation>Rückmeldung wird gesendet</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Send</source>
        <translation>Senden</translation>
    </message>
    <message>
        <location line="+4"/>
        <location line="+24"/>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <location line="-12"/>
        <source>Thank you for your feedback</source>
        <translation>Vielen Dank für Ihre Rückmeldung</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>If necessary someone will contact you back</source>
        <translation>Falls nötig, meldet sich jemand bei Ihnen</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Tovana Software</source>
        <translation>Tovana Software</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>&lt;&lt; Back</source>
        <translation>&lt;&lt; Zurück</translation>
    </message>
    <message>
        <location line="+36"/>
        <source>to: %1</source>
        <translation>an: %1</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>(no server)</source>
        <translation>(kein Server)</translation>
    </message>
    <message>
        <location line="+110"/>
        <source>If you close the form, you will lose the comments that you entered.</source>
        <translation>Wenn Sie das Formular schließen, gehen die eingegebenen Kommentare verloren.</translation>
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
    <name>TFormSplash</name>
    <message>
        <location filename="../src/app/ui/formsplash.cpp" line="+11"/>
        <source>Rizoz Manager</source>
        <translation>Rizoz Manager</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Loading</source>
        <translation>Wird geladen</translation>
    </message>
</context>
<context>
    <name>TFormTasks</name>
    <message>
        <location filename="../src/app/ui/formtasks.cpp" line="+51"/>
        <source>debug - %1</source>
        <comment>the window title with the debug switch</comment>
        <translation>Debug – %1</translation>
    </message>
    <message>
        <location line="+78"/>
        <location line="+43"/>
        <source>Tasks</source>
        <translation>Aufgaben</translation>
    </message>
    <message>
        <location line="-38"/>
        <location line="+39"/>
        <source>Draft pad</source>
        <translation>Entwurf</translation>
    </message>
    <message>
        <location line="-34"/>
        <location line="+35"/>
        <source>Notes</source>
        <translation>Notizen</translation>
    </message>
    <message>
        <location line="-30"/>
        <location line="+31"/>
        <source>Statistics</source>
        <translation>Statistik</translation>
    </message>
    <message>
        <location line="-21"/>
        <source>Close panel or minimise</source>
        <translation>Bereich schließen oder minimieren</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Maintenance page</source>
        <translation>Wartungsseite</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>%1 (%2)</source>
        <comment>a page button&apos;s tooltip: the page and its keys</comment>
        <translation>%1 (%2)</translation>
    </message>
</context>
<context>
    <name>TFormUpgrade</name>
    <message>
        <location filename="../src/net/ui/formupgrade.cpp" line="+66"/>
        <source>Live Update</source>
        <translation>Live-Update</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>%1 - Live Update</source>
        <translation>%1 - Live-Update</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>&lt;a href=&quot;#&quot;&gt;If you have problems downloading click here&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;#&quot;&gt;Bei Problemen mit dem Herunterladen hier klicken&lt;/a&gt;</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>&amp;Download</source>
        <translation>&amp;Herunterladen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Install starts the new build with this program&apos;s folder; its installer replaces this program, which closes now.</source>
        <translation>„Installieren“ startet die neue Version mit dem Ordner dieses Programms; ihr Installationsprogramm ersetzt dieses Programm, das sich jetzt schließt.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>&amp;Install</source>
        <translation>&amp;Installieren</translation>
    </message>
    <message>
        <location line="+43"/>
        <source>Checking for Updates...</source>
        <translation>Suche nach Updates...</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>No update server is configured, so nothing was checked.</source>
        <translation>Es ist kein Update-Server eingerichtet, daher wurde nichts geprüft.</translation>
    </message>
    <message>
        <location line="+26"/>
        <location line="+25"/>
        <source>The server&apos;s answer is not an update answer.</source>
        <translation>Die Antwort des Servers ist keine Update-Antwort.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error while contacting the update server.<byte value="xd"/>
Details: %1</source>
        <translation>Fehler bei der Verbindung mit dem Update-Server.
Details: %1</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>You are using a special pre-release version</source>
        <translation>Sie verwenden eine besondere Vorabversion</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>You already have the latest version</source>
        <translation>Sie haben bereits die neueste Version</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>New version available</source>
        <translation>Neue Version verfügbar</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>%1 KB downloaded</source>
        <translation>%1 KB heruntergeladen</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1 KB of %2 KB downloaded</source>
        <translation>%1 KB von %2 KB heruntergeladen</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>No key to check downloaded builds with is configured, so this program does not install new versions itself.<byte value="xd"/>
Open the download page in your browser?</source>
        <translation>Es ist kein Schlüssel zum Prüfen heruntergeladener Versionen eingerichtet, daher installiert dieses Programm neue Versionen nicht selbst.
Die Download-Seite im Browser öffnen?</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>The server&apos;s signature file is not a signature.</source>
        <translation>Die Signaturdatei des Servers ist keine Signatur.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The signature of the new version could not be downloaded: %1</source>
        <translation>Die Signatur der neuen Version konnte nicht heruntergeladen werden: %1</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>No usable key to check the new version with is configured.</source>
        <translation>Es ist kein brauchbarer Schlüssel zum Prüfen der neuen Version eingerichtet.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The downloaded file could not be read: %1</source>
        <translation>Die heruntergeladene Datei konnte nicht gelesen werden: %1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The downloaded file is not signed with the vendor&apos;s key, so it was not kept. It may have been changed on its way; nothing was started.</source>
        <translation>Die heruntergeladene Datei ist nicht mit dem Schlüssel des Herstellers signiert, daher wurde sie nicht behalten. Sie wurde möglicherweise unterwegs verändert; es wurde nichts gestartet.</translation>
    </message>
    <message>
        <location line="+11"/>
        <location line="+57"/>
        <source>The new version could not be downloaded.<byte value="xd"/>
%1</source>
        <translation>Die neue Version konnte nicht heruntergeladen werden.
%1</translation>
    </message>
    <message>
        <location line="-11"/>
        <source>The file has %1 bytes, not the %2 bytes the server announced.</source>
        <translation>Die Datei hat %1 Bytes, nicht die %2 Bytes, die der Server angekündigt hat.</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Update downloaded, click install to continue.</source>
        <translation>Update heruntergeladen, klicken Sie auf „Installieren“, um fortzufahren.</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>The new version was not installed.<byte value="xd"/>
%1</source>
        <translation>Die neue Version wurde nicht installiert.
%1</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>The new version could not be started: %1<byte value="xd"/>
Its folder opens now; start it from there.</source>
        <translation>Die neue Version konnte nicht gestartet werden: %1
Ihr Ordner wird jetzt geöffnet; starten Sie sie von dort.</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Are you sure you want to cancel the current download?</source>
        <translation>Möchten Sie den laufenden Download wirklich abbrechen?</translation>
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
        <translation>Verkleinern</translation>
    </message>
</context>
<context>
    <name>TIEHttp</name>
    <message>
        <location filename="../src/net/tiehttp.cpp" line="+234"/>
        <source>Request is in progress (iehttp). Override and continue?</source>
        <translation>Eine Anfrage läuft bereits (iehttp). Überschreiben und fortfahren?</translation>
    </message>
    <message>
        <location line="+170"/>
        <source>Wininet error # %1 : %2</source>
        <translation>WinInet-Fehler Nr. %1 : %2</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>TIEHttp error: %1</source>
        <translation>TIEHttp-Fehler: %1</translation>
    </message>
    <message>
        <location filename="../src/net/tiehttpworker.cpp" line="+84"/>
        <source>could not convert %1 to multipart</source>
        <translation>%1 konnte nicht in Multipart umgewandelt werden</translation>
    </message>
    <message>
        <location line="+205"/>
        <location line="+76"/>
        <source>Could not write %1: %2</source>
        <translation>%1 konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <location line="-21"/>
        <source>The download was stopped.</source>
        <translation>Der Download wurde abgebrochen.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>The server answered %1 %2 instead of sending the file.</source>
        <translation>Der Server hat mit %1 %2 geantwortet, statt die Datei zu senden.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The download ended before the whole file arrived (%1 of %2 bytes).</source>
        <translation>Der Download endete, bevor die ganze Datei angekommen war (%1 von %2 Bytes).</translation>
    </message>
</context>
<context>
    <name>TSearchTextDialog</name>
    <message>
        <location filename="../src/search/ui/searchtextdialog.cpp" line="+47"/>
        <source>Replace text</source>
        <translation>Text ersetzen</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Search Text</source>
        <translation>Text suchen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>&amp;Search for:</source>
        <translation>&amp;Suchen nach:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Replace with:</source>
        <translation>&amp;Ersetzen durch:</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>C&amp;ase sensitivity</source>
        <translation>&amp;Groß-/Kleinschreibung beachten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Whole words only</source>
        <translation>Nur ganze &amp;Wörter</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Ignore accents</source>
        <translation>Akzente &amp;ignorieren</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Plain letters also find their accented forms (&quot;cafe&quot; finds &quot;café&quot;)</source>
        <translation>Einfache Buchstaben finden auch ihre Formen mit Akzent („cafe“ findet „café“)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Search from &amp;caret</source>
        <translation>Ab &amp;Cursorposition suchen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Selected text only</source>
        <translation>Nur &amp;markierten Text</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Regular expression</source>
        <translation>&amp;Regulärer Ausdruck</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Direction</source>
        <translation>Richtung</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Forward</source>
        <translation>&amp;Vorwärts</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Backward</source>
        <translation>Rüc&amp;kwärts</translation>
    </message>
</context>
<context>
    <name>TThreadCheckUpdates</name>
    <message>
        <location filename="../src/net/updatecheck.cpp" line="+132"/>
        <source>Build number 34076 found in the program file.</source>
        <translation>Build-Nummer 34076 in der Programmdatei gefunden.</translation>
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
    <name>TWinHttpX</name>
    <message>
        <location filename="../src/net/twinhttpx.cpp" line="+63"/>
        <source>Invalid url &apos;%1&apos; - only supports &apos;http&apos; and &apos;https&apos; schemes</source>
        <translation>Ungültige URL „%1“ - nur die Schemata „http“ und „https“ werden unterstützt</translation>
    </message>
    <message>
        <location line="+307"/>
        <source>%1 - URL:%2</source>
        <translation>%1 - URL:%2</translation>
    </message>
</context>
<context>
    <name>TaskBackups</name>
    <message>
        <location filename="../src/app/ui/windowtaskdatabase.cpp" line="+24"/>
        <source>Saved (%1 ms)</source>
        <translation>Gespeichert (%1 ms)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The backup snapshot of the tasks was not saved.
%1</source>
        <translation>Das Sicherungsabbild der Aufgaben wurde nicht gespeichert.
%1</translation>
    </message>
</context>
<context>
    <name>TaskCompletion</name>
    <message>
        <location filename="../src/tasks/taskcompletion.cpp" line="+18"/>
        <source>Task %1 was not marked completed: its next occurrence cannot be added. %2</source>
        <translation>Aufgabe %1 wurde nicht als erledigt markiert: ihr nächstes Vorkommen kann nicht angelegt werden. %2</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Task %1 repeats by a custom rule this program cannot step; it was completed without a next occurrence.</source>
        <translation>Aufgabe %1 wiederholt sich nach einer eigenen Regel, die dieses Programm nicht fortschreiben kann; sie wurde ohne nächstes Vorkommen erledigt.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Task %1 was the last occurrence of its series.</source>
        <translation>Aufgabe %1 war das letzte Vorkommen ihrer Serie.</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>The task table holds ids up to %1, and the highest one is taken. Nothing was changed; &quot;Renumber tasks&quot; on the maintenance page frees ids.</source>
        <translation>Die Aufgabentabelle fasst IDs bis %1, und die höchste ist vergeben. Nichts wurde geändert; „Aufgaben neu nummerieren“ auf der Wartungsseite gibt IDs frei.</translation>
    </message>
</context>
<context>
    <name>TaskDatabase</name>
    <message>
        <location filename="../src/tasks/taskdatabase.cpp" line="+88"/>
        <source>Could not install resource. %1</source>
        <translation>Die Ressource konnte nicht installiert werden. %1</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Could not create folder: %1</source>
        <translation>Der Ordner konnte nicht angelegt werden: %1</translation>
    </message>
    <message>
        <location line="+116"/>
        <source>The task was not added: the task table holds ids up to %1, and the next id would be %2.</source>
        <translation>Die Aufgabe wurde nicht hinzugefügt: Die Aufgabentabelle fasst IDs bis %1, und die nächste ID wäre %2.</translation>
    </message>
    <message>
        <location line="+43"/>
        <location line="+7"/>
        <source>There is no task with id %1</source>
        <translation>Es gibt keine Aufgabe mit der ID %1</translation>
    </message>
</context>
<context>
    <name>TaskExtras</name>
    <message>
        <location filename="../src/tasks/taskextras.cpp" line="+198"/>
        <source>The date cannot be stored: dates from %1 to %2 can be used.</source>
        <translation>Das Datum kann nicht gespeichert werden: Daten von %1 bis %2 sind möglich.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>&quot;%1&quot; is not a repeat rule. %2</source>
        <translation>„%1“ ist keine Wiederholungsregel. %2</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The priority &quot;%1&quot; is not one of H, M and L.</source>
        <translation>Die Priorität „%1“ ist nicht H, M oder L.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>The external id &quot;%1&quot; already belongs to task %2.</source>
        <translation>Die externe ID „%1“ gehört bereits zu Aufgabe %2.</translation>
    </message>
    <message>
        <location line="+71"/>
        <source>There is no task with id %1</source>
        <translation>Es gibt keine Aufgabe mit der ID %1</translation>
    </message>
</context>
<context>
    <name>TaskFilter</name>
    <message>
        <location filename="../src/tasks/taskfilter.cpp" line="+10"/>
        <source>Open</source>
        <translation>Offen</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Closed</source>
        <translation>Erledigt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Both</source>
        <translation>Beide</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Overdue</source>
        <translation>Überfällig</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Due today</source>
        <translation>Heute fällig</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Due this week</source>
        <translation>Diese Woche fällig</translation>
    </message>
</context>
<context>
    <name>TaskList</name>
    <message>
        <location filename="../src/tasks/tasklist.cpp" line="+31"/>
        <source>Repeats %1</source>
        <translation>Wiederholung: %1</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>No.</source>
        <translation>Nr.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Category</source>
        <translation>Kategorie</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Description</source>
        <translation>Beschreibung</translation>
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
        <source>Deleted</source>
        <translation>Gelöscht</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Due</source>
        <translation>Fällig</translation>
    </message>
    <message>
        <location line="+104"/>
        <source>Total records: %L1, filtered: %L2</source>
        <translation>Einträge gesamt: %L1, gefiltert: %L2</translation>
    </message>
    <message>
        <location line="+70"/>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>„%1“ ist keine gültige Ganzzahl</translation>
    </message>
    <message numerus="yes">
        <location filename="../src/tasks/tasklistcounts.cpp" line="+114"/>
        <source>%n overdue</source>
        <translation>
            <numerusform>%n überfällig</numerusform>
            <numerusform>%n überfällig</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+3"/>
        <source>%n due today</source>
        <translation>
            <numerusform>%n heute fällig</numerusform>
            <numerusform>%n heute fällig</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TaskListLook</name>
    <message>
        <location filename="../src/tasks/ui/tasklistlook.cpp" line="+35"/>
        <source>No tasks yet — type one above and press Ctrl+Enter</source>
        <translation>Noch keine Aufgaben — oben eine eingeben und Strg+Eingabe drücken</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>No task holds &quot;%1&quot; — click &quot;Clear filter&quot; by the search box to see them all</source>
        <translation>Keine Aufgabe enthält „%1“ — „Filter löschen“ neben dem Suchfeld klicken, um alle zu sehen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>No tasks match the filter — choose category &quot;%1&quot; or status &quot;%2&quot; to see them</source>
        <translation>Keine Aufgaben passen zum Filter — Kategorie „%1“ oder Status „%2“ wählen, um sie zu sehen</translation>
    </message>
</context>
<context>
    <name>TaskMessages</name>
    <message>
        <location filename="../src/tasks/taskoperations.cpp" line="+45"/>
        <source>Category is too long</source>
        <translation>Die Kategorie ist zu lang</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Description is too long</source>
        <translation>Die Beschreibung ist zu lang</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>This record is already closed</source>
        <translation>Dieser Eintrag ist bereits erledigt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Are you sure you want to mark this record as processed?</source>
        <translation>Möchten Sie diesen Eintrag wirklich als erledigt markieren?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Are you sure you want to delete this record?</source>
        <translation>Möchten Sie diesen Eintrag wirklich löschen?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Category was not added: </source>
        <translation>Die Kategorie wurde nicht hinzugefügt: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Type a description first: a task needs one.</source>
        <translation>Geben Sie zuerst eine Beschreibung ein: Eine Aufgabe braucht eine.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Category is too long: %1 characters, at most %2 fit.</source>
        <translation>Die Kategorie ist zu lang: %1 Zeichen, höchstens %2 passen.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Description is too long: %1 characters, at most %2 fit.</source>
        <translation>Die Beschreibung ist zu lang: %1 Zeichen, höchstens %2 passen.</translation>
    </message>
</context>
<context>
    <name>TaskOperations</name>
    <message>
        <location line="+45"/>
        <location line="+8"/>
        <source>The task was not added.
%1</source>
        <translation>Die Aufgabe wurde nicht hinzugefügt.
%1</translation>
    </message>
    <message>
        <location line="+198"/>
        <source>Are you sure you want to change the category from &quot;%1&quot; to &quot;%2&quot;?</source>
        <translation>Möchten Sie die Kategorie wirklich von „%1“ in „%2“ ändern?</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>&quot;%1&quot; cannot be a category: the filters use it. Choose another name.</source>
        <translation>„%1“ kann keine Kategorie sein: Die Filter verwenden es. Wählen Sie einen anderen Namen.</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Category was not added: %1</source>
        <translation>Die Kategorie wurde nicht hinzugefügt: %1</translation>
    </message>
</context>
<context>
    <name>TaskReminders</name>
    <message>
        <location filename="../src/tasks/ui/taskreminders.cpp" line="+21"/>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>The reminder could not be snoozed.</source>
        <translation>Die Erinnerung konnte nicht zurückgestellt werden.</translation>
    </message>
</context>
<context>
    <name>TaskRenumber</name>
    <message>
        <location filename="../src/tasks/taskrenumber.cpp" line="+30"/>
        <source>The tasks were not renumbered: a copy of %1 could not be made (%2).</source>
        <translation>Die Aufgaben wurden nicht neu nummeriert: Eine Kopie von %1 konnte nicht angelegt werden (%2).</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>The tasks were not renumbered: a copy of %1 could not be made.
%2</source>
        <translation>Die Aufgaben wurden nicht neu nummeriert: Eine Kopie von %1 konnte nicht angelegt werden.
%2</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The tasks were not renumbered: the copy %1 could not be written.</source>
        <translation>Die Aufgaben wurden nicht neu nummeriert: Die Kopie %1 konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Task numbers are nearly used up: the highest is %1 of %2, and each new task takes the next one. &quot;Renumber tasks&quot; on the maintenance page (Ctrl+Shift+D) numbers the tasks 1, 2, 3, … again, keeping their order.</source>
        <translation>Die Aufgabennummern sind fast aufgebraucht: Die höchste ist %1 von %2, und jede neue Aufgabe nimmt die nächste. „Aufgaben neu nummerieren“ auf der Wartungsseite (Strg+Umschalt+D) nummeriert die Aufgaben wieder 1, 2, 3, … in ihrer Reihenfolge.</translation>
    </message>
    <message>
        <location line="+62"/>
        <source>The tasks were not renumbered; nothing was changed.
%1
The copy taken first is %2.</source>
        <translation>Die Aufgaben wurden nicht neu nummeriert; nichts wurde geändert.
%1
Die zuvor angelegte Kopie ist %2.</translation>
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
    <message>
        <location line="+131"/>
        <source>The dates of the report do not match.</source>
        <translation>Die Daten des Berichts passen nicht zusammen.</translation>
    </message>
</context>
<context>
    <name>TaskTransfer</name>
    <message>
        <location filename="../src/tasks/tasktransfer.cpp" line="+54"/>
        <source>the category is longer than %1 characters</source>
        <translation>die Kategorie ist länger als %1 Zeichen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>the description is empty</source>
        <translation>die Beschreibung ist leer</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>the description is longer than %1 characters</source>
        <translation>die Beschreibung ist länger als %1 Zeichen</translation>
    </message>
    <message>
        <location line="+119"/>
        <source>JSON files are imported in Taskwarrior&apos;s format (--format taskwarrior)</source>
        <translation>JSON-Dateien werden im Format von Taskwarrior importiert (--format taskwarrior)</translation>
    </message>
    <message>
        <location filename="../src/tasks/tasktransferapply.cpp" line="+263"/>
        <source>Nothing was imported: the task table already holds a task with id %1. Import the export into an empty task table, or use CSV to add the tasks with new ids.</source>
        <translation>Nichts wurde importiert: Die Aufgabentabelle enthält bereits eine Aufgabe mit der ID %1. Importieren Sie den Export in eine leere Aufgabentabelle, oder fügen Sie die Aufgaben per CSV mit neuen IDs hinzu.</translation>
    </message>
    <message>
        <location line="+49"/>
        <source>Nothing was imported: the task table holds ids up to %1; the table&apos;s highest id is %2 and the %3 tasks would need ids up to %4.</source>
        <translation>Nichts wurde importiert: Die Aufgabentabelle fasst IDs bis %1; die höchste ID der Tabelle ist %2, und die %3 Aufgaben bräuchten IDs bis %4.</translation>
    </message>
    <message>
        <location line="+129"/>
        <source>Nothing was imported.
%1</source>
        <translation>Nichts wurde importiert.
%1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Nothing was imported: %1 (%2)</source>
        <translation>Nichts wurde importiert: %1 (%2)</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Nothing was imported: %1</source>
        <translation>Nichts wurde importiert: %1</translation>
    </message>
    <message>
        <location filename="../src/tasks/tasktransfercsv.cpp" line="+128"/>
        <source>a quoted field that starts on line %1 never ends</source>
        <translation>ein Feld in Anführungszeichen, das in Zeile %1 beginnt, endet nie</translation>
    </message>
    <message>
        <location line="+36"/>
        <source>%1 fields instead of 7</source>
        <translation>%1 Felder statt 7</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>the id &quot;%1&quot; is not a number the table can hold</source>
        <translation>die ID „%1“ ist keine Zahl, die die Tabelle aufnehmen kann</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>the id %1 appears twice</source>
        <translation>die ID %1 kommt doppelt vor</translation>
    </message>
    <message>
        <location line="+10"/>
        <location line="+84"/>
        <source>a date is not &quot;yyyy-MM-dd hh:mm:ss&quot;</source>
        <translation>ein Datum hat nicht die Form „yyyy-MM-dd hh:mm:ss“</translation>
    </message>
    <message>
        <location line="-68"/>
        <location line="+82"/>
        <source>the priority &quot;%1&quot; is not a number</source>
        <translation>die Priorität „%1“ ist keine Zahl</translation>
    </message>
    <message>
        <location line="-75"/>
        <source>a text is longer than the table holds</source>
        <translation>ein Text ist länger, als die Tabelle fasst</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>the file has no header row</source>
        <translation>die Datei hat keine Kopfzeile</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>the header row has no description column (%1)</source>
        <translation>die Kopfzeile hat keine Spalte für die Beschreibung (%1)</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>%1 fields where the header has %2</source>
        <translation>%1 Felder, wo die Kopfzeile %2 hat</translation>
    </message>
    <message>
        <location line="+112"/>
        <source>category: Category, Project, List</source>
        <translation>Kategorie: Category, Project, List</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>description: Description, Task, Title, Name, Subject, Summary</source>
        <translation>Beschreibung: Description, Task, Title, Name, Subject, Summary</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>entry date: input_date, Created, Entered, Date</source>
        <translation>Erfassungsdatum: input_date, Created, Entered, Date</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>completion date: completion_date, Done, Completed, Completion date</source>
        <translation>Erledigungsdatum: completion_date, Done, Completed, Completion date</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>priority: Priority</source>
        <translation>Priorität: Priority</translation>
    </message>
    <message>
        <location filename="../src/tasks/tasktransferical.cpp" line="+48"/>
        <source>task %1 (%2)</source>
        <translation>Aufgabe %1 (%2)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>no summary</source>
        <translation>ohne Titel</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1: its UID appears twice in the file</source>
        <translation>%1: ihre UID kommt in der Datei doppelt vor</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>%1: its due date is outside the years %2 to %3 and was left out</source>
        <translation>%1: ihr Fälligkeitsdatum liegt außerhalb der Jahre %2 bis %3 und wurde weggelassen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1: its reminder is outside the years %2 to %3 and was left out</source>
        <translation>%1: ihre Erinnerung liegt außerhalb der Jahre %2 bis %3 und wurde weggelassen</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>%1: the repeat rule &quot;%2&quot; cannot be kept; the task was imported without it</source>
        <translation>%1: die Wiederholungsregel „%2“ kann nicht übernommen werden; die Aufgabe wurde ohne sie importiert</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message numerus="yes">
        <location line="+12"/>
        <source>%n summary was longer than %1 characters: cut at a word, kept whole in the task&apos;s notes</source>
        <translation>
            <numerusform>%n Titel war länger als %1 Zeichen: an einem Wort gekürzt, vollständig in den Notizen der Aufgabe behalten</numerusform>
            <numerusform>%n Titel waren länger als %1 Zeichen: an einem Wort gekürzt, vollständig in den Notizen der Aufgabe behalten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+3"/>
        <source>%n summaries were longer than %1 characters: cut at a word, kept whole in the task&apos;s notes</source>
        <translation>
            <numerusform>%n Titel war länger als %1 Zeichen: an einem Wort gekürzt, vollständig in den Notizen der Aufgabe behalten</numerusform>
            <numerusform>%n Titel waren länger als %1 Zeichen: an einem Wort gekürzt, vollständig in den Notizen der Aufgabe behalten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+7"/>
        <source>%n cancelled task skipped</source>
        <translation>
            <numerusform>%n abgesagte Aufgabe übersprungen</numerusform>
            <numerusform>%n abgesagte Aufgaben übersprungen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%n cancelled tasks skipped</source>
        <translation>
            <numerusform>%n abgesagte Aufgabe übersprungen</numerusform>
            <numerusform>%n abgesagte Aufgaben übersprungen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+4"/>
        <source>%n event or journal entry skipped (no task)</source>
        <translation>
            <numerusform>%n Termin oder Journaleintrag übersprungen (keine Aufgabe)</numerusform>
            <numerusform>%n Termine und Journaleinträge übersprungen (keine Aufgaben)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%n events and journal entries skipped (no tasks)</source>
        <translation>
            <numerusform>%n Termin oder Journaleintrag übersprungen (keine Aufgabe)</numerusform>
            <numerusform>%n Termine und Journaleinträge übersprungen (keine Aufgaben)</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../src/tasks/tasktransferjson.cpp" line="+127"/>
        <location line="+6"/>
        <source>not a task in JSON</source>
        <translation>keine Aufgabe in JSON</translation>
    </message>
    <message>
        <location line="+35"/>
        <location line="+28"/>
        <source>not a task in JSON: %1</source>
        <translation>keine Aufgabe in JSON: %1</translation>
    </message>
    <message>
        <location line="+105"/>
        <source>the entry or end date cannot be read</source>
        <translation>das Erfassungs- oder Enddatum kann nicht gelesen werden</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>the uuid %1 appears twice in the file</source>
        <translation>die UUID %1 kommt in der Datei doppelt vor</translation>
    </message>
    <message numerus="yes">
        <location line="+122"/>
        <source>%n deleted task skipped (deleted in Taskwarrior)</source>
        <translation>
            <numerusform>%n gelöschte Aufgabe übersprungen (in Taskwarrior gelöscht)</numerusform>
            <numerusform>%n gelöschte Aufgaben übersprungen (in Taskwarrior gelöscht)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%n deleted tasks skipped (deleted in Taskwarrior)</source>
        <translation>
            <numerusform>%n gelöschte Aufgabe übersprungen (in Taskwarrior gelöscht)</numerusform>
            <numerusform>%n gelöschte Aufgaben übersprungen (in Taskwarrior gelöscht)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+5"/>
        <source>%n recurring template skipped (the pattern Taskwarrior makes occurrences from; its pending occurrence carries the repeat rule)</source>
        <translation>
            <numerusform>%n Wiederholungsvorlage übersprungen (das Muster, aus dem Taskwarrior Vorkommen bildet; ihr offenes Vorkommen trägt die Wiederholungsregel)</numerusform>
            <numerusform>%n Wiederholungsvorlagen übersprungen (die Muster, aus denen Taskwarrior Vorkommen bildet; ihre offenen Vorkommen tragen die Wiederholungsregel)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source>%n recurring templates skipped (the patterns Taskwarrior makes occurrences from; their pending occurrences carry the repeat rule)</source>
        <translation>
            <numerusform>%n Wiederholungsvorlage übersprungen (das Muster, aus dem Taskwarrior Vorkommen bildet; ihr offenes Vorkommen trägt die Wiederholungsregel)</numerusform>
            <numerusform>%n Wiederholungsvorlagen übersprungen (die Muster, aus denen Taskwarrior Vorkommen bildet; ihre offenen Vorkommen tragen die Wiederholungsregel)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+6"/>
        <source>%n task has a due, wait or scheduled date that cannot be read or lies outside the years %1 to %2; imported without it</source>
        <translation>
            <numerusform>%n Aufgabe hat ein Fälligkeits-, Warte- oder Plandatum, das nicht gelesen werden kann oder außerhalb der Jahre %1 bis %2 liegt; ohne es importiert</numerusform>
            <numerusform>%n Aufgaben haben ein Fälligkeits-, Warte- oder Plandatum, das nicht gelesen werden kann oder außerhalb der Jahre %1 bis %2 liegt; ohne es importiert</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+3"/>
        <source>%n tasks have a due, wait or scheduled date that cannot be read or lies outside the years %1 to %2; imported without it</source>
        <translation>
            <numerusform>%n Aufgabe hat ein Fälligkeits-, Warte- oder Plandatum, das nicht gelesen werden kann oder außerhalb der Jahre %1 bis %2 liegt; ohne es importiert</numerusform>
            <numerusform>%n Aufgaben haben ein Fälligkeits-, Warte- oder Plandatum, das nicht gelesen werden kann oder außerhalb der Jahre %1 bis %2 liegt; ohne es importiert</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+9"/>
        <source>%n task has a recurrence this program cannot repeat by; imported without it</source>
        <translation>
            <numerusform>%n Aufgabe hat eine Wiederholung, nach der dieses Programm nicht wiederholen kann; ohne sie importiert</numerusform>
            <numerusform>%n Aufgaben haben eine Wiederholung, nach der dieses Programm nicht wiederholen kann; ohne sie importiert</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source>%n tasks have a recurrence this program cannot repeat by; imported without it</source>
        <translation>
            <numerusform>%n Aufgabe hat eine Wiederholung, nach der dieses Programm nicht wiederholen kann; ohne sie importiert</numerusform>
            <numerusform>%n Aufgaben haben eine Wiederholung, nach der dieses Programm nicht wiederholen kann; ohne sie importiert</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+6"/>
        <source>%n task has annotations too long for the description; they are kept whole in the task&apos;s notes</source>
        <translation>
            <numerusform>%n Aufgabe hat Anmerkungen, die für die Beschreibung zu lang sind; sie bleiben vollständig in den Notizen der Aufgabe</numerusform>
            <numerusform>%n Aufgaben haben Anmerkungen, die für die Beschreibung zu lang sind; sie bleiben vollständig in den Notizen der Aufgabe</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source>%n tasks have annotations too long for the description; they are kept whole in the task&apos;s notes</source>
        <translation>
            <numerusform>%n Aufgabe hat Anmerkungen, die für die Beschreibung zu lang sind; sie bleiben vollständig in den Notizen der Aufgabe</numerusform>
            <numerusform>%n Aufgaben haben Anmerkungen, die für die Beschreibung zu lang sind; sie bleiben vollständig in den Notizen der Aufgabe</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+6"/>
        <source>%n task has tags too long for the description; they are kept in the task&apos;s notes</source>
        <translation>
            <numerusform>%n Aufgabe hat Schlagwörter, die für die Beschreibung zu lang sind; sie bleiben in den Notizen der Aufgabe</numerusform>
            <numerusform>%n Aufgaben haben Schlagwörter, die für die Beschreibung zu lang sind; sie bleiben in den Notizen der Aufgabe</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source>%n tasks have tags too long for the description; they are kept in the task&apos;s notes</source>
        <translation>
            <numerusform>%n Aufgabe hat Schlagwörter, die für die Beschreibung zu lang sind; sie bleiben in den Notizen der Aufgabe</numerusform>
            <numerusform>%n Aufgaben haben Schlagwörter, die für die Beschreibung zu lang sind; sie bleiben in den Notizen der Aufgabe</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TaskTransferActions</name>
    <message>
        <location filename="../src/tasks/ui/tasktransferactions.cpp" line="+40"/>
        <source>Table export, no dates beyond entry and completion (*.tsv)</source>
        <translation>Tabellenexport, nur Erfassungs- und Erledigungsdatum (*.tsv)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>CSV with a header row (*.csv)</source>
        <translation>CSV mit Kopfzeile (*.csv)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>JSON (*.json)</source>
        <translation>JSON (*.json)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>iCalendar tasks with due dates, reminders and repeats (*.ics)</source>
        <translation>iCalendar-Aufgaben mit Fälligkeiten, Erinnerungen und Wiederholungen (*.ics)</translation>
    </message>
    <message numerus="yes">
        <location line="+30"/>
        <source>Exported %n tasks to %1</source>
        <translation>
            <numerusform>%n Aufgabe nach %1 exportiert</numerusform>
            <numerusform>%n Aufgaben nach %1 exportiert</numerusform>
        </translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The tasks were exported to %1. A calendar file cannot hold these dates; they were left out:
%2</source>
        <translation>Die Aufgaben wurden nach %1 exportiert. Eine Kalenderdatei kann diese Daten nicht aufnehmen; sie wurden weggelassen:
%2</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The tasks were not exported.
%1</source>
        <translation>Die Aufgaben wurden nicht exportiert.
%1</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Export tasks</source>
        <translation>Aufgaben exportieren</translation>
    </message>
    <message>
        <location line="+68"/>
        <source>Import tasks</source>
        <translation>Aufgaben importieren</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Tasks (*.tsv *.txt *.csv *.json *.ics);;All files (*)</source>
        <translation>Aufgaben (*.tsv *.txt *.csv *.json *.ics);;Alle Dateien (*)</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>the tasks were imported</source>
        <translation>die Aufgaben wurden importiert</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Category was not added: %1</source>
        <translation>Die Kategorie wurde nicht hinzugefügt: %1</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Number the tasks 1, 2, 3, … again, in list order? The highest number now is %1.

A copy of the database is made first. Undo history is cleared: its steps name the old numbers.</source>
        <translation>Die Aufgaben in Listenreihenfolge neu mit 1, 2, 3, … nummerieren? Die höchste Nummer ist jetzt %1.

Zuvor wird eine Kopie der Datenbank angelegt. Der Rückgängig-Verlauf wird geleert: seine Schritte nennen die alten Nummern.</translation>
    </message>
    <message numerus="yes">
        <location line="+12"/>
        <source>%n tasks were numbered 1 to %1 (the highest number was %2).
The database as it was is kept as %3.</source>
        <translation>
            <numerusform>%n Aufgabe wurde von 1 bis %1 nummeriert (die höchste Nummer war %2).
Die bisherige Datenbank bleibt als %3 erhalten.</numerusform>
            <numerusform>%n Aufgaben wurden von 1 bis %1 nummeriert (die höchste Nummer war %2).
Die bisherige Datenbank bleibt als %3 erhalten.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TaskUndo</name>
    <message>
        <location filename="../src/tasks/taskundo.cpp" line="+140"/>
        <source>Add entry</source>
        <translation>Eintrag hinzufügen</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Mark completed</source>
        <translation>Als erledigt markieren</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Change category</source>
        <translation>Kategorie ändern</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Move up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Move down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Merge categories</source>
        <translation>Kategorien zusammenführen</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Undo %1</source>
        <translation>%1 rückgängig machen</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Redo %1</source>
        <translation>%1 wiederherstellen</translation>
    </message>
    <message>
        <location line="+47"/>
        <source>Undo %1 was not done; nothing was changed.
%2</source>
        <translation>%1 wurde nicht rückgängig gemacht; nichts wurde geändert.
%2</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>Redo %1 was not done; nothing was changed.
%2</source>
        <translation>%1 wurde nicht wiederhergestellt; nichts wurde geändert.
%2</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>The task with id %1 was changed since, so this step cannot be replayed. The undo history was cleared.</source>
        <translation>Die Aufgabe mit der ID %1 wurde seitdem geändert, daher kann dieser Schritt nicht wiederholt werden. Der Rückgängig-Verlauf wurde geleert.</translation>
    </message>
</context>
<context>
    <name>TasksPage</name>
    <message>
        <location filename="../src/tasks/ui/taskspage.cpp" line="+64"/>
        <location line="+5"/>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <location line="+42"/>
        <location filename="../src/tasks/ui/taskspage_commands.cpp" line="+41"/>
        <location filename="../src/tasks/ui/taskspage_undo.cpp" line="+75"/>
        <source>Mark completed</source>
        <translation>Als erledigt markieren</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Change category</source>
        <translation>Kategorie ändern</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../src/tasks/ui/taskspage_commands.cpp" line="+7"/>
        <location filename="../src/tasks/ui/taskspage_undo.cpp" line="+6"/>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../src/tasks/ui/taskspage_commands.cpp" line="+28"/>
        <location filename="../src/tasks/ui/taskspage_undo.cpp" line="+2"/>
        <source>Move up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../src/tasks/ui/taskspage_commands.cpp" line="+7"/>
        <location filename="../src/tasks/ui/taskspage_undo.cpp" line="+1"/>
        <source>Move down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Mark the selected task completed (Ctrl+P)</source>
        <translation>Die ausgewählte Aufgabe als erledigt markieren (Strg+P)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>File the selected task under another category</source>
        <translation>Die ausgewählte Aufgabe einer anderen Kategorie zuordnen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Delete the selected task (Ctrl+D)</source>
        <translation>Die ausgewählte Aufgabe löschen (Strg+D)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Move the selected task up (Ctrl+Up)</source>
        <translation>Die ausgewählte Aufgabe nach oben verschieben (Strg+Hoch)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Move the selected task down (Ctrl+Down)</source>
        <translation>Die ausgewählte Aufgabe nach unten verschieben (Strg+Runter)</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Tasks</source>
        <translation>Aufgaben</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The tasks of the filter. F2 edits the selected task, Delete deletes it, Ctrl+P marks it completed.</source>
        <translation>Die Aufgaben des Filters. F2 bearbeitet die ausgewählte Aufgabe, Entf löscht sie, Strg+P markiert sie als erledigt.</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Show the tasks of one category (Ctrl+Tab)</source>
        <translation>Die Aufgaben einer Kategorie zeigen (Strg+Tab)</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Choose the status &quot;%1&quot; or &quot;%2&quot; to list these tasks</source>
        <translation>Den Status „%1“ oder „%2“ wählen, um diese Aufgaben aufzulisten</translation>
    </message>
    <message>
        <location line="+318"/>
        <source>Move up/down: the list is sorted by %1; click the &quot;%2&quot; header (or press Ctrl+Up/Down) to sort by position</source>
        <translation>Nach oben/unten: Die Liste ist nach %1 sortiert; auf die Spalte „%2“ klicken (oder Strg+Hoch/Runter drücken), um nach Position zu sortieren</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>Completed %1 — Ctrl+Z to undo</source>
        <translation>%1 erledigt — Strg+Z macht es rückgängig</translation>
    </message>
    <message>
        <location line="+35"/>
        <source>Deleted %1 — Ctrl+Z to undo</source>
        <translation>%1 gelöscht — Strg+Z macht es rückgängig</translation>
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
    <message>
        <location line="+34"/>
        <source>Clear filter</source>
        <translation>Filter löschen</translation>
    </message>
    <message>
        <location line="+35"/>
        <source>Tasks of the report: %1, completed %2 – %3, %4  (Esc goes back)</source>
        <translation>Aufgaben des Berichts: %1, erledigt %2 – %3, %4  (Esc geht zurück)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Tasks of the report: %1, entered %2 – %3, %4  (Esc goes back)</source>
        <translation>Aufgaben des Berichts: %1, erfasst %2 – %3, %4  (Esc geht zurück)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Tasks of the report: %1, %2  (Esc goes back)</source>
        <translation>Aufgaben des Berichts: %1, %2  (Esc geht zurück)</translation>
    </message>
    <message>
        <location filename="../src/tasks/ui/taskspage_add.cpp" line="+116"/>
        <source>Added %1 — Ctrl+Z to undo</source>
        <translation>%1 hinzugefügt — Strg+Z macht es rückgängig</translation>
    </message>
    <message>
        <location filename="../src/tasks/ui/taskspage_commands.cpp" line="-70"/>
        <source>Category filter</source>
        <translation>Kategoriefilter</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>New entry</source>
        <translation>Neuer Eintrag</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Description box</source>
        <translation>Beschreibungsfeld</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Add entry</source>
        <translation>Eintrag hinzufügen</translation>
    </message>
    <message>
        <location line="+21"/>
        <location filename="../src/tasks/ui/taskspage_undo.cpp" line="-7"/>
        <source>Due date...</source>
        <translation>Fälligkeitsdatum...</translation>
    </message>
    <message>
        <location line="+7"/>
        <location filename="../src/tasks/ui/taskspage_undo.cpp" line="+1"/>
        <source>Reminder...</source>
        <translation>Erinnerung...</translation>
    </message>
    <message>
        <location line="+7"/>
        <location filename="../src/tasks/ui/taskspage_undo.cpp" line="+1"/>
        <source>Repeat...</source>
        <translation>Wiederholung...</translation>
    </message>
    <message>
        <location filename="../src/tasks/ui/taskspage_edit.cpp" line="+92"/>
        <source>%1: %2 — Ctrl+Z to undo</source>
        <translation>%1: %2 — Strg+Z macht es rückgängig</translation>
    </message>
    <message>
        <location filename="../src/tasks/ui/taskspage_reload.cpp" line="+47"/>
        <source>the tasks were changed by another program (tasks-cli)</source>
        <translation>die Aufgaben wurden von einem anderen Programm geändert (tasks-cli)</translation>
    </message>
    <message>
        <location filename="../src/tasks/ui/taskspage_undo.cpp" line="-63"/>
        <location line="+33"/>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <location line="-30"/>
        <location line="+31"/>
        <source>Redo</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>Edit description...</source>
        <translation>Beschreibung bearbeiten...</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Change category...</source>
        <translation>Kategorie ändern...</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>Nothing to redo</source>
        <translation>Nichts wiederherzustellen</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Nothing to undo</source>
        <translation>Nichts rückgängig zu machen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Nothing to redo: %1</source>
        <translation>Nichts wiederherzustellen: %1</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Nothing to undo: %1</source>
        <translation>Nichts rückgängig zu machen: %1</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Redone: %1 — Ctrl+Z to undo</source>
        <translation>Wiederhergestellt: %1 — Strg+Z macht es rückgängig</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Undone: %1 — Ctrl+Shift+Z to redo</source>
        <translation>Rückgängig gemacht: %1 — Strg+Umschalt+Z stellt es wieder her</translation>
    </message>
</context>
<context>
    <name>TrayMenu</name>
    <message>
        <location filename="../src/app/ui/traymenu.cpp" line="+22"/>
        <source>Show form</source>
        <translation>Fenster anzeigen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Rizoz</source>
        <comment>the task page: the program&apos;s name</comment>
        <translation>Rizoz</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Draft Pad</source>
        <translation>Entwurf</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Notes</source>
        <translation>Notizen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>New task…</source>
        <translation>Neue Aufgabe…</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Append to draft pad…</source>
        <translation>An den Entwurf anhängen…</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Rizoz Manager is still running here. Click the icon to bring the window back, or choose Exit from its menu to end the program.</source>
        <translation>Rizoz Manager läuft hier weiter. Klicken Sie auf das Symbol, um das Fenster zurückzuholen, oder wählen Sie „Beenden“ in seinem Menü, um das Programm zu beenden.</translation>
    </message>
</context>
<context>
    <name>Upgrade</name>
    <message>
        <location filename="../src/net/upgrade.cpp" line="+173"/>
        <source>Could not delete file: %1</source>
        <translation>Datei konnte nicht gelöscht werden: %1</translation>
    </message>
</context>
<context>
    <name>VTodo</name>
    <message>
        <location filename="../src/sync/vtodo.cpp" line="+269"/>
        <source>the task was cancelled</source>
        <translation>die Aufgabe wurde abgesagt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>it holds no task</source>
        <translation>sie enthält keine Aufgabe</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>the task is cut short</source>
        <translation>die Aufgabe ist abgeschnitten</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>it holds %1 tasks; only the first is synced</source>
        <translation>sie enthält %1 Aufgaben; nur die erste wird synchronisiert</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>the summary is longer than %1 characters; it was cut</source>
        <translation>die Zusammenfassung ist länger als %1 Zeichen; sie wurde gekürzt</translation>
    </message>
</context>
<context>
    <name>WinInet</name>
    <message>
        <location filename="../src/net/httpformat.cpp" line="+430"/>
        <source>(Out of handles)</source>
        <translation>(Keine Handles mehr frei)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>(Timeout)</source>
        <translation>(Zeitüberschreitung)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>(Internal Error)</source>
        <translation>(Interner Fehler)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>(Invalid URL)</source>
        <translation>(Ungültige URL)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>(Unrecognized Scheme)</source>
        <translation>(Unbekanntes Schema)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>(Service Name Not Resolved)</source>
        <translation>(Dienstname nicht aufgelöst)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>(Protocol Not Found)</source>
        <translation>(Protokoll nicht gefunden)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>(Incorrect User Name)</source>
        <translation>(Falscher Benutzername)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>(Incorrect Password)</source>
        <translation>(Falsches Passwort)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>(Login Failure)</source>
        <translation>(Anmeldung fehlgeschlagen)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>(Invalid Operation)</source>
        <translation>(Ungültiger Vorgang)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>(Operation Canceled)</source>
        <translation>(Vorgang abgebrochen)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>(Not Proxy Request)</source>
        <translation>(Keine Proxy-Anfrage)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>(No Direct Access)</source>
        <translation>(Kein direkter Zugriff)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>(Request Pending)</source>
        <translation>(Anfrage ausstehend)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>(Incorrect Format)</source>
        <translation>(Falsches Format)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>(Item not found)</source>
        <translation>(Element nicht gefunden)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>(Cannot connect)</source>
        <translation>(Keine Verbindung möglich)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>(Connection Aborted)</source>
        <translation>(Verbindung abgebrochen)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>(Connection Reset)</source>
        <translation>(Verbindung zurückgesetzt)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>(Invalid Proxy Request)</source>
        <translation>(Ungültige Proxy-Anfrage)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>(Need UI)</source>
        <translation>(Benutzeroberfläche erforderlich)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>(Sec Cert Date Invalid)</source>
        <translation>(Zertifikatsdatum ungültig)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>(Sec Cert CN Invalid)</source>
        <translation>(Zertifikatsname ungültig)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>(Client Auth Cert Needed)</source>
        <translation>(Client-Zertifikat erforderlich)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>(Invalid CA Cert)</source>
        <translation>(Ungültiges CA-Zertifikat)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>(Client Auth Not Setup)</source>
        <translation>(Client-Authentifizierung nicht eingerichtet)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>(HTTP Header Not Found)</source>
        <translation>(HTTP-Kopf nicht gefunden)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>(Invalid HTTP Server Response)</source>
        <translation>(Ungültige Antwort des HTTP-Servers)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>(Invalid HTTP Header)</source>
        <translation>(Ungültiger HTTP-Kopf)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>(Invalid Query Request)</source>
        <translation>(Ungültige Abfrage)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>(Redirect Failed)</source>
        <translation>(Umleitung fehlgeschlagen)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>(TCP/IP not installed)</source>
        <translation>(TCP/IP nicht installiert)</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>(Unknown WININET error # %1)</source>
        <translation>(Unbekannter WinInet-Fehler Nr. %1)</translation>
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
<context>
    <name>WindowFrame</name>
    <message>
        <location filename="../src/app/ui/windowframe.cpp" line="+113"/>
        <source>Rizoz</source>
        <comment>the task page&apos;s button: the program&apos;s name</comment>
        <translation>Rizoz</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Draft Pad</source>
        <translation>Entwurf</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Notes</source>
        <translation>Notizen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Statistics</source>
        <translation>Statistik</translation>
    </message>
</context>
<context>
    <name>WindowNotes</name>
    <message>
        <location filename="../src/app/ui/windownotes.cpp" line="+91"/>
        <source>%1: kept in %2, offered to put back at the next start.</source>
        <translation>%1: aufbewahrt in %2, wird beim nächsten Start zum Zurücklegen angeboten.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1: could not be kept either, and is lost when the program ends.
%2</source>
        <translation>%1: konnte auch nicht aufbewahrt werden und geht beim Beenden des Programms verloren.
%2</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>The recovered text of %1 cannot be put back: the draft pad could not be loaded. It stays in %2</source>
        <translation>Der wiederhergestellte Text von %1 kann nicht zurückgelegt werden: Der Entwurf konnte nicht geladen werden. Er bleibt in %2</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Recovered text of %1:</source>
        <translation>Wiederhergestellter Text von %1:</translation>
    </message>
</context>
<context>
    <name>WindowStatusBar</name>
    <message>
        <location filename="../src/app/ui/windowstatusbar.cpp" line="+43"/>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
</context>
</TS>
