// The data module: a connection of its own and its after-connect step, the company, the deployment
// settings and the controls' translation file.
#include "HostFixture.h"
#include "support/PlantedNames.h"
#include "support/ScopedEnv.h"

#include "framework/DeploymentSettings.h"
#include "framework/U_Datamodule_Library.h"
#include "platform/Error.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFile>

#include <functional>

#include <sys/stat.h>

using namespace zorla;

namespace {

// Replaces the file's whole content, so a test can write the same path again. The QFile closes on
// return, which puts the bytes on disk before the caller loads them. A failed ASSERT leaves only
// this helper, not the test that called it.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

using DataModuleTest = HostTest;

TEST_F(DataModuleTest, OwnConnectionTakesTheRoleTheNationalSettingsAndTheDefaultCompany)
{
    struct Case {
        const char* value;  // nullptr: no DEFAULT COMPANY line
        int company;
    };
    // Text that is not a number, an empty value and a missing line all fall back to company 1,
    // while blanks around a number are dropped: " 12 " gives 12.
    for (const Case& c : {Case{"7", 7}, Case{"abc", 1}, Case{nullptr, 1}, Case{"", 1}, Case{" 12 ", 12}}) {
        // A new module per case, because the company is set when the connection opens; one already
        // open would keep the first case's company.
        TDataModule_Library dm;
        // SERVER NAME carries a whole libpq connection string, equals signs included.
        QStringList params{QString("SERVER NAME=%1").arg(QString::fromStdString(testDb->conninfo()))};
        if (c.value)
            params << QString("DEFAULT COMPANY=%1").arg(c.value);
        dm.Database1.setParams(params);
        db::Query q(&dm.Database1);
        // One row shows all three effects of the after-connect step. current_user follows SET
        // ROLE, so it names the role in force and not the login.
        q.setSql("select pkg_zorla.get_empresa() as empresa, current_user as usuario, "
                 "current_setting('DateStyle') as estilo");
        q.open();  // connects by itself
        const char* label = c.value ? c.value : "missing";
        // isAdopted tells a connection the module opened for itself from one the host handed over.
        EXPECT_FALSE(dm.Database1.isAdopted()) << label;
        EXPECT_EQ(q.field(u"empresa").asInteger(), c.company) << label;
        EXPECT_EQ(q.field(u"usuario").asString(), "zorla_user") << label;
        EXPECT_EQ(q.field(u"estilo").asString(), "ISO, DMY") << label;
    }
}

// Writes and reads back through the module's own connection, so a missing grant for the role would
// raise an error here. The exact count also requires that this connection sees no other rows in
// the table.
TEST_F(DataModuleTest, TheRoleGivesAccessToTheErpTables)
{
    TDataModule_Library dm;
    dm.Database1.setParams({QString("SERVER NAME=%1").arg(QString::fromStdString(testDb->conninfo()))});
    db::Query q(&dm.Database1);
    q.setSql("insert into zorla.zorla_session (name, c_value, n_value) values ('X', 'y', 1)");
    q.execSQL();
    q.setSql("select count(*) as n from zorla.zorla_session");
    q.open();
    EXPECT_EQ(q.field(u"n").asInteger(), 1);
}

TEST_F(DataModuleTest, SetEmpresaSetsTheSessionsCompany)
{
    TDataModule_Library dm;
    // The module is put on the host's own connection, so the company it sets can be read back
    // through the fixture's scalar(). SetUp left company 5 there; 42 can only come from
    // SetEmpresa.
    dm.Database1.detach();
    dm.Database1.adopt(host.get());
    dm.SetEmpresa(42);
    EXPECT_EQ(scalar("select pkg_zorla.get_empresa()"), "42");
}

// Three situations in turn: no settings at all, a file partly overridden by the environment, and a
// file that is named but missing. The first is valid and yields the built-in values; the last is
// an error.
TEST_F(DataModuleTest, DesignTimeParametersComeFromTheDeploymentSettings)
{
    {
        ScopedEnv env;
        env.unset("ZORLA_SETTINGS").unset("ZORLA_SERVER_NAME").unset("ZORLA_USER_NAME").unset("ZORLA_PASSWORD");
        TDataModule_Library dm;
        EXPECT_EQ(dm.Database1.param(u"USER NAME"), "zorla$admin");
        // The "?" is the fallback text, so getting "" back shows that the parameter is in the list
        // with an empty value, not absent from it.
        EXPECT_EQ(dm.Database1.param(u"SERVER NAME", "?"), "");
        EXPECT_EQ(dm.Database1.param(u"PASSWORD", "?"), "");
        EXPECT_EQ(dm.Database1.param(u"DEFAULT COMPANY"), "1");
        EXPECT_EQ(dm.Database1.param(u"SQLPASSTHRU MODE"), "SHARED AUTOCOMMIT");
        // The count covers the whole design-time list: adding or dropping a parameter means
        // changing this number as well.
        EXPECT_EQ(dm.Database1.params().size(), 21);
    }
    {
        const QString file = folder.filePath("zorla.ini");
        // The server_name value holds an equals sign itself. Only the first one separates key from
        // value, so "dbname=erp" must come through whole.
        writeFile(file, "[database]\nserver_name=dbname=erp\nuser_name=from_file\npassword=file-secret\n"
                        "role_password=ROLESECRET\n");
        ScopedEnv env;
        // user_name is given in both places, to show that the environment wins; the two variables
        // unset here let the file's values through.
        env.set("ZORLA_SETTINGS", file).set("ZORLA_USER_NAME", "from_env").unset("ZORLA_SERVER_NAME").unset("ZORLA_PASSWORD");
        const DeploymentSettings s = DeploymentSettings::load();
        EXPECT_EQ(s.serverName, "dbname=erp");
        EXPECT_EQ(s.userName, "from_env");
        EXPECT_EQ(s.password, "file-secret");
        EXPECT_EQ(s.rolePassword, "ROLESECRET");
        TDataModule_Library dm;
        EXPECT_EQ(dm.Database1.param(u"PASSWORD"), "file-secret");
        // The role's password goes nowhere: PostgreSQL's SET ROLE takes none.
        EXPECT_FALSE(dm.Database1.params().join('\n').contains("ROLESECRET"));
    }
    {
        ScopedEnv env;
        // Naming a file that is not there is refused, unlike leaving ZORLA_SETTINGS unset, which
        // the first block accepts.
        env.set("ZORLA_SETTINGS", folder.filePath("missing.ini"));
        EXPECT_THROW(DeploymentSettings::load(), Error);
    }
}

// The settings file, and the translation file beside the host, are opened as every named file is: a FIFO, a
// link to /dev/zero, a sparse file of 2 GB or a folder at the name is refused at once, naming the file. Before,
// a FIFO at either hung the start-up for good.
TEST_F(DataModuleTest, ASettingsOrTranslationFileThatIsNoRegularFileIsRefusedAtOnce)
{
    const test::PlantedNames plantados(QStringLiteral(".ini"));
    // Returns the message of the Error raised, or a marker text when none was, so that a missing
    // refusal shows up in the comparison itself. Exceptions of other types are not caught here.
    const auto mensagem = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const Error& e) {
            return e.message();
        }
        return QStringLiteral("(nothing raised)");
    };
    for (const test::PlantedNames::Name& nome : plantados.names()) {
        SCOPED_TRACE(nome.path.toStdString());
        ScopedEnv env;
        env.set("ZORLA_SETTINGS", nome.path);
        const QString texto = mensagem([] { DeploymentSettings::load(); });
        // The text is checked at both ends: what the file is and why it was refused come first,
        // and the variable that named it comes last, so the reader knows which setting to correct.
        EXPECT_TRUE(texto.startsWith(test::PlantedNames::message(QStringLiteral("o arquivo de configurações"), nome)))
            << texto.toStdString();
        EXPECT_TRUE(texto.endsWith(QStringLiteral(" (ZORLA_SETTINGS)"))) << texto.toStdString();
    }
    const QString traducao = QDir(folder.path()).filePath("traducaodevexpress.ini");
    // Mode 0600 lets the owner read and write, so the refusal comes from the kind of file and not
    // from its permissions. Nothing ever writes to this FIFO, so a plain blocking open for reading
    // would wait for good.
    ASSERT_EQ(::mkfifo(QFile::encodeName(traducao).constData(), 0600), 0);
    // The constructor alone reads the translation file, so building the module is enough to
    // provoke the error.
    const QString texto = mensagem([] { TDataModule_Library dm; });
    EXPECT_EQ(texto, QStringLiteral("Não foi possível ler o arquivo de traduções \"%1\". Não é um arquivo comum, e sim um "
                                    "pipe nomeado (FIFO).")
                         .arg(traducao));
}

// Covers the four combinations of file and environment. With neither, the path is empty and no
// error is raised; with both, the environment's path is taken.
TEST_F(DataModuleTest, PixCaFileComesFromTheEnvironmentBeforeTheSettingsFile)
{
    const QString file = folder.filePath("pix.ini");
    writeFile(file, "[database]\nuser_name=u\n[charges]\npix_ca_file=/etc/zorla/from-file.pem\n");
    struct Case {
        const char* name;
        bool withFile;
        // nullopt stands for an unset variable, which is kept apart from one set to an empty text.
        std::optional<QString> environment;
        QString expected;
    } cases[] = {
        {"neither", false, std::nullopt, ""},
        {"file only", true, std::nullopt, "/etc/zorla/from-file.pem"},
        {"environment only", false, "/srv/ca/env.pem", "/srv/ca/env.pem"},
        {"environment wins", true, "/srv/ca/env.pem", "/srv/ca/env.pem"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv env;
        c.withFile ? env.set("ZORLA_SETTINGS", file) : env.unset("ZORLA_SETTINGS");
        c.environment ? env.set("ZORLA_PIX_CA_FILE", *c.environment) : env.unset("ZORLA_PIX_CA_FILE");
        EXPECT_EQ(DeploymentSettings::load().pixCaFile, c.expected);
    }
}

// A number or a size the settings cannot read is logged once, naming the setting, its text and the value taken
// instead; a size takes its unit (KB, MB and GB of 1024, any case, with or without a blank); an empty one is the
// default without a word.
TEST_F(DataModuleTest, AnUnreadableSettingIsLoggedNamingItAndTheValueTakenAndSizesTakeUnits)
{
    // Static because qInstallMessageHandler takes a plain function pointer: the lambda can capture
    // nothing, so the list has to be reachable without a capture.
    static QStringList avisos;
    // A static list outlives the test, so it is emptied here in case the test runs more than once
    // in the same process.
    avisos.clear();
    const QtMessageHandler anterior = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& c, const QString& m) {
        // Only the settings category is kept. While this handler is installed, messages of other
        // categories are dropped and do not upset the counts.
        if (QLatin1String(c.category) == QLatin1String("zorla.settings"))
            avisos << m;
    });
    // Puts the earlier handler back on every way out, including the early return of a failed
    // ASSERT; otherwise later tests would go on logging into this list.
    struct Restaura {
        QtMessageHandler anterior;
        ~Restaura() { qInstallMessageHandler(anterior); }
    } restaura{anterior};
    // 512 shifted left by 20 bits is 536870912 bytes, the number spelled out in the expected
    // warning.
    const qint64 padrao = qint64(512) << 20;
    const QString tomado = QStringLiteral("512 MB (536870912 bytes) is taken instead");
    struct Caso {
        const char* texto;
        qint64 esperado;
        bool avisa;
    };
    // A plain number must be whole bytes, so "1.5" is refused, while "1,5 GB" is taken, comma and
    // all: 1.5 times 2^30 is 3 shifted left by 29, or 1610612736. "99999999999 GB" is well formed
    // but would be about 1.07e20 bytes, beyond a qint64, and is refused as well. An empty text
    // gives the default in silence.
    const Caso casos[] = {
        {"abc", padrao, true},          {"-1", padrao, true},          {"1e99", padrao, true},
        {"0", padrao, true},            {"1.5", padrao, true},         {"99999999999 GB", padrao, true},
        {"1 KB", 1024, false},          {"1KB", 1024, false},          {"2 mb", qint64(2) << 20, false},
        {"1,5 GB", qint64(3) << 29, false}, {"64 KiB", 65536, false},  {"2048", 2048, false},
        {" 700 bytes ", 700, false},    {"", padrao, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        avisos.clear();
        ScopedEnv env;
        env.unset("ZORLA_SETTINGS").set("ZORLA_IMPORTACAO_TAMANHO_MAXIMO", QString::fromLatin1(c.texto));
        EXPECT_EQ(DeploymentSettings::load().importacaoTamanhoMaximo, c.esperado);
        if (c.avisa) {
            ASSERT_EQ(avisos.size(), 1);
            EXPECT_EQ(avisos[0], QStringLiteral("ZORLA_IMPORTACAO_TAMANHO_MAXIMO = \"%1\" is not a size above 0 (a whole number "
                                                "of bytes, or a number of KB, MB or GB); %2")
                                     .arg(QString::fromLatin1(c.texto), tomado));
            // Loading the same bad text again still falls back but adds no second warning, so what
            // was already said is remembered between calls to load(). Each refused case has a text
            // of its own and therefore warns anew.
            DeploymentSettings::load();
            EXPECT_EQ(avisos.size(), 1) << "said once";
        } else {
            EXPECT_TRUE(avisos.isEmpty()) << avisos.join(u'\n').toStdString();
        }
    }
    // In the settings file, named by its section, key and file; the lock wait and the PIX answer size alike.
    const QString file = folder.filePath("ajustes.ini");
    // Two of the three values are unreadable. The good one, "8 MB", is there to show that a size
    // in the file takes a unit as one in the environment does, and logs nothing.
    writeFile(file, "[database]\nlock_timeout_ms=trinta\n[charges]\npix_max_resposta=8 MB\n[import]\n"
                    "tamanho_maximo_arquivo=meio giga\n");
    avisos.clear();
    ScopedEnv env;
    // The lock wait is wrong in the file and again in the environment, so one load must give two
    // warnings for it, each naming its own source.
    env.set("ZORLA_SETTINGS", file).unset("ZORLA_IMPORTACAO_TAMANHO_MAXIMO").unset("ZORLA_PIX_MAX_RESPOSTA")
        .set("ZORLA_LOCK_TIMEOUT_MS", "-5");
    const DeploymentSettings s = DeploymentSettings::load();
    EXPECT_EQ(s.importacaoTamanhoMaximo, padrao);
    EXPECT_EQ(s.pixMaxResposta, qint64(8) << 20);
    // Neither "trinta" nor "-5" is usable, so the default of 30000 ms stands.
    EXPECT_EQ(s.lockTimeoutMs, 30000);
    // The order is part of the check: the file's values are read first, database before import,
    // and the environment is laid over them afterwards.
    EXPECT_EQ(avisos, (QStringList{
                          QStringLiteral("[database] lock_timeout_ms in %1 = \"trinta\" is not a whole number of milliseconds "
                                         "greater than 0; 30000 ms is taken instead").arg(file),
                          QStringLiteral("[import] tamanho_maximo_arquivo in %1 = \"meio giga\" is not a size above 0 (a whole "
                                         "number of bytes, or a number of KB, MB or GB); %2").arg(file, tomado),
                          QStringLiteral("ZORLA_LOCK_TIMEOUT_MS = \"-5\" is not a whole number of milliseconds greater than 0; "
                                         "30000 ms is taken instead")}));
}

// The module reads the file as it is built, so each block creates a new one after the file has
// changed; an existing module is not expected to notice.
TEST_F(DataModuleTest, TranslationFileBesideTheHostExecutable)
{
    const QString path = QDir(folder.path()).filePath("traducaodevexpress.ini");
    {
        TDataModule_Library dm;  // no file: built-in texts
        EXPECT_FALSE(dm.cxLocalizer.active());
        // The second argument is the built-in text, returned when no translation is loaded.
        // Further down it is "x", so a lookup that failed would be noticed.
        EXPECT_EQ(dm.cxLocalizer.text("sdxGridGroupByBox", "Drag a column header here"), "Drag a column header here");
    }
    // These bytes are Latin-1: EA is ê and E7 is ç. The literal is split after E7 because the
    // following "a" is a hexadecimal digit and would be read as part of the escape. English stands
    // first in the file, yet the Portuguese section must be the one chosen.
    writeFile(path, "[English]\nsdxGridGroupByBox=Drag a column header here\n"
                    "[Portugu\xEAs]\nsdxGridGroupByBox=Arraste o cabe\xE7" "alho de uma coluna aqui\n");
    {
        TDataModule_Library dm;
        EXPECT_TRUE(dm.cxLocalizer.active());
        EXPECT_EQ(dm.cxLocalizer.languageName(), "Português");
        EXPECT_EQ(dm.cxLocalizer.text("sdxGridGroupByBox", "x"), "Arraste o cabeçalho de uma coluna aqui");
    }
    // This time the name is in UTF-8, where C3 B1 is ñ, so both encodings have to be recognised.
    // With no Portuguese section, the only language present is used.
    writeFile(path, "[Espa\xC3\xB1ol]\nsdxGridGroupByBox=Arrastre\n");
    {
        TDataModule_Library dm;
        EXPECT_EQ(dm.cxLocalizer.languageName(), "Español");
        EXPECT_EQ(dm.cxLocalizer.text("sdxGridGroupByBox", "x"), "Arrastre");
    }
}

TEST_F(DataModuleTest, AnUnreadableTranslationFileStopsTheStartUp)
{
    // A folder at the file's name exists but cannot be read as a file, which sets it apart from a
    // missing file, for which the built-in texts serve.
    ASSERT_TRUE(QDir(folder.path()).mkdir("traducaodevexpress.ini"));
    EXPECT_THROW(TDataModule_Library dm, Error);
    // The same error must pass through startUp() and leave nothing half made: the library does not
    // count as started and the global pointer stays null.
    EXPECT_THROW(host::startUp(), Error);
    EXPECT_FALSE(host::started());
    EXPECT_EQ(DataModule_Library, nullptr);
}
