/*
 * Opens and prepares the library's own database connection and loads the translated texts of its
 * controls. The constructor sets the connection parameters and the after-connect handler first,
 * then aligns the platform and toolkit languages with the dispatcher, and loads the translation
 * file last. When Database1 later connects by itself, the handler sets role, national settings and
 * company on that session, in this order.
 */
#include "framework/U_Datamodule_Library.h"

#include "platform/PlatformText.h"
#include "platform/db/Query.h"
#include "platform/ui/LibraryApp.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace zorla {

TDataModule_Library* DataModule_Library = nullptr;

TDataModule_Library::TDataModule_Library(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("DataModule_Library"));
    Database1.setObjectName(QStringLiteral("Database1"));
    siLangDispatcher_Main.setObjectName(QStringLiteral("siLangDispatcher_Main"));
    Database1.setParams(designTimeParams(DeploymentSettings::load()));
    Database1.afterConnect = [this](db::Database& d) { Database1AfterConnect(d); };
    const auto followLanguage = [this](int language) {
        setPlatformLanguage(language);
        toolkitTranslations.setLanguage(language);
    };
    connect(&siLangDispatcher_Main, &ui::Translator::languageChanged, this, followLanguage);
    // The signal reports later changes only, so the language already active is applied once by
    // hand.
    followLanguage(siLangDispatcher_Main.activeLanguage());
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library()
{
    // The platform's language is set outside this object and would outlast it, so it goes back to
    // Portuguese here.
    toolkitTranslations.uninstall();
    setPlatformLanguage(ui::Translator::Portuguese);
}

QStringList TDataModule_Library::designTimeParams(const DeploymentSettings& s)
{
    return {
        QStringLiteral("SERVER NAME=") + s.serverName,
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("USER NAME=") + s.userName,
        QStringLiteral("PASSWORD=") + s.password,
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("DEFAULT COMPANY=1"),
    };
}

void TDataModule_Library::DataModuleCreate()
{
    const QString path =
        QDir(ui::LibraryApp::instance().hostFolder()).filePath(QStringLiteral("traducaodevexpress.ini"));
    if (!QFileInfo::exists(path))
        return;
    // The localizer is off while its texts are replaced; if the load raises, it stays off.
    cxLocalizer.setActive(false);
    cxLocalizer.loadFromFile(path);
    cxLocalizer.selectLanguage(1);
    cxLocalizer.setActive(true);
}

double TDataModule_Library::defaultCompany(const db::Database& database)
{
    bool ok = false;
    // Read in the C locale, whatever the user's own: " 3 " gives 3, "abc" gives 1.
    const double v = QLocale::c().toDouble(database.param(u"DEFAULT COMPANY").trimmed(), &ok);
    return ok ? v : 1;
}

void TDataModule_Library::Database1AfterConnect(db::Database& Sender)
{
    db::Query q(&Sender);
    // The role comes first, so that the two calls below run with its rights. A statement that
    // raises leaves the later ones unrun.
    q.setSql(QStringLiteral("SET ROLE ZORLA_USER"));
    q.execSQL();
    q.setSql(QStringLiteral("select zorla.set_nls_parameters()"));
    q.execSQL();
    q.setSql(QStringLiteral("select pkg_zorla.set_empresa(:empresa)"));
    q.paramByName(u"empresa").setAsFloat(defaultCompany(Sender));
    q.execSQL();
}

void TDataModule_Library::SetEmpresa(double codigo_empresa)
{
    // DEFAULT COMPANY is not changed here, so a later run of Database1AfterConnect sets the
    // company from that parameter again.
    db::Query q(&Database1);
    q.setSql(QStringLiteral("select pkg_zorla.set_empresa(:empresa)"));
    q.paramByName(u"empresa").setAsFloat(codigo_empresa);
    q.execSQL();
}

}  // namespace zorla
