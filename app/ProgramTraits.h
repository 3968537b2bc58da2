// What a program brings to the shared start-up: its resources (title, string
// table, document template, about box), its document variant and its frame.
// Each program's folder defines one.
#pragma once

#include "FrameTraits.h"
#include "ResourceIds.h"
#include "StringTable.h"

#include <QString>

#include <memory>

class CDextrelDoc;

class DocumentVariant;
class CMainFrame;

struct AboutTexts {
    QString caption;
    QString nameLine;
    QString noticeLine;
    QString versionLine;  // empty: no separate version line
};

// The fields of a document template string (string 128), "\n"-separated.
struct DocTemplateFields {
    QString windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName;
    static DocTemplateFields parse(const QString& text);
};

struct PointSensitivityLook;

// Registers the program's point-add sensitivity dialog as the settings dialog
// "CPointSensitivityDlg" (the reduced-image commands open it): values[0] is
// the slider's position after OK.
void registerPointSensitivityDialog(const PointSensitivityLook& look);

class ProgramTraits {
public:
    virtual ~ProgramTraits();

    // The executable's name: the single-instance lock and the desktop entry.
    virtual QString executableName() const = 0;
    virtual const platform::StringTable& strings() const = 0;
    virtual const DocumentVariant& documentVariant() const = 0;
    virtual AboutTexts aboutTexts() const = 0;
    // The title of the main window: string AFX_IDS_APP_TITLE unless a program
    // says otherwise.
    virtual QString windowTitle() const;
    // Installs the program's string table, document variant and image traits.
    virtual void install() const;
    // The program's bars, commands and view values.
    virtual FrameTraits frameTraits() const;
    // The program's document: a plain CDextrelDoc unless a program has its own.
    virtual std::unique_ptr<CDextrelDoc> createDocument() const;
    // The main frame with its view, made (nullptr when it could not be made).
    virtual std::unique_ptr<CMainFrame> createFrame() const;

    // A string of the program's table.
    QString string(int id) const;
    // The application name (string AFX_IDS_APP_TITLE): names the profile.
    QString applicationName() const { return string(AFX_IDS_APP_TITLE); }
};

// The strings all three programs share; a program adds its own to a copy.
platform::StringTable sharedStrings();
