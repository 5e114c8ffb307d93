<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CopyrightDialog</name>
    <message>
        <source>Copyrights</source>
        <translation>Urheberrechte</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Zozuriror Export for Adobe Illustrator/nCopyright &amp;copy; __YEAR__ Talvaro. All rights reserved./n/n</source>
        <translation>Zozuriror-Export für Adobe Illustrator/nCopyright &amp;copy; __YEAR__ Talvaro. Alle Rechte vorbehalten./n/n</translation>
    </message>
</context>
<context>
    <name>GCSPUSaveAsProvenaPDFDialog</name>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Range:</source>
        <translation>Bereich:</translation>
    </message>
    <message>
        <source>e.g. 1-5,8,11-13</source>
        <translation>z. B. 1-5,8,11-13</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Include File Package</source>
        <translation>Dateipaket einschließen</translation>
    </message>
    <message>
        <source>Check this option to deliver an InDesign file Package.</source>
        <translation>Aktivieren Sie diese Option, um ein InDesign-Dateipaket mitzuliefern.</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Copyrights</source>
        <translation>Urheberrechte</translation>
    </message>
    <message>
        <source>PDF Settings:</source>
        <translation>PDF-Einstellungen:</translation>
    </message>
    <message>
        <source>Pages:</source>
        <translation>Seiten:</translation>
    </message>
    <message>
        <source>Hold down the &quot;Alt&quot; key to remove a Zozuriror from the list.</source>
        <translation>Halten Sie die Taste „Alt“ gedrückt, um einen Zozuriror aus der Liste zu entfernen.</translation>
    </message>
    <message>
        <source>Export as Provena PDF Error</source>
        <translation>Fehler beim Export als Provena-PDF</translation>
    </message>
    <message>
        <source>PDF settings are missing for </source>
        <translation>PDF-Einstellungen fehlen für </translation>
    </message>
    <message>
        <source>. Launch the Zozuriror manually and try again.</source>
        <translation>. Starten Sie Zozuriror manuell und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>No PDF Settings found</source>
        <translation>Keine PDF-Einstellungen gefunden</translation>
    </message>
    <message>
        <source>The Zozuriror registry file %1 is damaged: some Zozurirors may be missing from the list. Publish them again from the Zozuriror application.</source>
        <translation>Die Zozuriror-Registrierungsdatei %1 ist beschädigt: Einige Zozurirors fehlen möglicherweise in der Liste. Veröffentlichen Sie sie erneut aus der Zozuriror-Anwendung.</translation>
    </message>
    <message>
        <source>Export as Provena PDF error</source>
        <translation>Fehler beim Export als Provena-PDF</translation>
    </message>
    <message>
        <source>Unable to remove selected PDF setting.</source>
        <translation>Die ausgewählte PDF-Einstellung kann nicht entfernt werden.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>PDF Settings</source>
        <translation>PDF-Einstellungen</translation>
    </message>
    <message>
        <source>Page range</source>
        <translation>Seitenbereich</translation>
    </message>
    <message>
        <source>Enter the pages</source>
        <translation>Seiten eingeben</translation>
    </message>
    <message>
        <source>Unfinished range</source>
        <translation>Unvollständiger Bereich</translation>
    </message>
    <message>
        <source>Page number too large</source>
        <translation>Seitenzahl zu groß</translation>
    </message>
    <message>
        <source>Pages start at 1</source>
        <translation>Seiten beginnen bei 1</translation>
    </message>
    <message>
        <source>Range %1 is reversed</source>
        <translation>Bereich %1 ist umgekehrt</translation>
    </message>
    <message>
        <source>Handing the job to the Zozuriror application…</source>
        <translation>Der Auftrag wird an die Zozuriror-Anwendung übergeben…</translation>
    </message>
</context>
<context>
    <name>GCUSPDFSettingsAdjWdt</name>
    <message>
        <source>Bleed amount</source>
        <translation>Anschnittbetrag</translation>
    </message>
    <message>
        <source>Weight</source>
        <translation>Stärke</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>Versatz</translation>
    </message>
    <message>
        <source>Select marks to be included in the final PDF.</source>
        <translation>Wählen Sie die Marken, die das fertige PDF enthalten soll.</translation>
    </message>
    <message>
        <source>Bleed:</source>
        <translation>Anschnitt:</translation>
    </message>
    <message>
        <source>Check this option and enter the bleed amount.</source>
        <translation>Aktivieren Sie diese Option und geben Sie den Anschnitt ein.</translation>
    </message>
    <message>
        <source>Use Document Bleed Settings</source>
        <translation>Anschnitteinstellungen des Dokuments verwenden</translation>
    </message>
    <message>
        <source>Check this option to use the bleed amounts defined within the original document</source>
        <translation>Aktivieren Sie diese Option, um die im Originaldokument festgelegten Anschnittwerte zu verwenden</translation>
    </message>
    <message>
        <source>Include Slug Area (For Bleed)</source>
        <translation>Infobereich einschließen (für Anschnitt)</translation>
    </message>
    <message>
        <source>Check this option to include a slug area in the bleed.</source>
        <translation>Aktivieren Sie diese Option, um einen Infobereich in den Anschnitt aufzunehmen.</translation>
    </message>
    <message>
        <source>Print Spreads</source>
        <translation>Druckbögen drucken</translation>
    </message>
    <message>
        <source>Check this to print spreads from an InDesign document.</source>
        <translation>Aktivieren Sie diese Option, um die Druckbögen eines InDesign-Dokuments zu drucken.</translation>
    </message>
    <message>
        <source>All Printer&apos;s Marks</source>
        <translation>Alle Druckermarken</translation>
    </message>
    <message>
        <source>Enter the line weight amount for crop and bleed mark lines.</source>
        <translation>Geben Sie die Linienstärke der Schnitt- und Anschnittmarken ein.</translation>
    </message>
    <message>
        <source>Weight:</source>
        <translation>Stärke:</translation>
    </message>
    <message>
        <source>Marks are offset from the page by this value.</source>
        <translation>Die Marken werden um diesen Wert von der Seite versetzt.</translation>
    </message>
    <message>
        <source>Offset:</source>
        <translation>Versatz:</translation>
    </message>
    <message>
        <source>Color Bars</source>
        <translation>Farbkontrollstreifen</translation>
    </message>
    <message>
        <source>Page Information</source>
        <translation>Seiteninformationen</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Schnittmarken</translation>
    </message>
    <message>
        <source>Bleed</source>
        <translation>Anschnittmarken</translation>
    </message>
    <message>
        <source>Registration</source>
        <translation>Passermarken</translation>
    </message>
</context>
<context>
    <name>GQUICollapsibleFrame</name>
    <message>
        <source>Show %1</source>
        <translation>%1 einblenden</translation>
    </message>
    <message>
        <source>Hide %1</source>
        <translation>%1 ausblenden</translation>
    </message>
</context>
</TS>
