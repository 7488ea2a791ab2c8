#pragma once
// The library's data module: its one database component, Database1 ("Data_Base"), which every query of
// the library names; the language dispatcher that switches the texts of every library screen (and with
// them the toolkit's own texts and the platform's messages); and the localizer of the grid and editor
// controls' texts.
//
// After the session handover Database1 runs on the host's open connection. Before it, a query on
// "Data_Base" makes Database1 connect by itself with its design-time parameters (the deployment's
// settings) and then run Database1AfterConnect.

#include "framework/DeploymentSettings.h"
#include "platform/db/Database.h"
#include "platform/ui/ControlLocalizer.h"
#include "platform/ui/ToolkitTranslations.h"
#include "platform/ui/Translator.h"

#include <QObject>
#include <QStringList>

namespace zorla {

class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    // Builds the components and runs DataModuleCreate (which may raise: see there).
    explicit TDataModule_Library(QObject* owner = nullptr);
    ~TDataModule_Library() override;

    db::Database Database1{QStringLiteral("Data_Base")};
    ui::Translator siLangDispatcher_Main;
    ui::ControlLocalizer cxLocalizer;
    // The toolkit's own texts and the platform's messages follow the dispatcher's active language; the
    // catalogues installed for it leave with the data module.
    ui::ToolkitTranslations toolkitTranslations;

    // Loads "traducaodevexpress.ini" from the host executable's folder when it is there: the localizer
    // then uses the file's second language (its only one when it defines one). A missing file is no
    // error; a file that cannot be read raises.
    void DataModuleCreate();
    // Prepares a connection Database1 opened itself: the ZORLA_USER role, the session's national
    // settings and the current company from DEFAULT COMPANY (1 when missing or not a number). Never
    // runs on the host's adopted connection.
    void Database1AfterConnect(db::Database& Sender);
    // Sets the session's current company.
    void SetEmpresa(double codigo_empresa);

    // Database1's parameter list before the session handover.
    static QStringList designTimeParams(const DeploymentSettings& settings);
    // DEFAULT COMPANY of a parameter list as a number; 1 when missing or not a number.
    static double defaultCompany(const db::Database& database);
};

// The data module, created by the library's start-up and freed by LibExit.
extern TDataModule_Library* DataModule_Library;

}  // namespace zorla
