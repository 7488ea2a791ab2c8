#include "framework/DeploymentSettings.h"

#include "platform/Error.h"
#include "platform/files/ReadFile.h"

#include <QSettings>
#include <QtGlobal>

namespace zorla {

namespace {

void override(QString& value, const char* variable)
{
    if (qEnvironmentVariableIsSet(variable))
        value = qEnvironmentVariable(variable);
}

// A positive whole number of milliseconds, or the default.
int tempo(const QString& texto, int padrao)
{
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    return ok && v > 0 ? v : padrao;
}

// A positive whole number of bytes, or the default.
qint64 bytes(const QString& texto, qint64 padrao)
{
    bool ok = false;
    const qint64 v = texto.trimmed().toLongLong(&ok);
    return ok && v > 0 ? v : padrao;
}

}  // namespace

DeploymentSettings DeploymentSettings::load()
{
    DeploymentSettings s;
    const QString file = qEnvironmentVariable("ZORLA_SETTINGS");
    if (!file.isEmpty()) {
        // Opened as platform/files opens every named file, so that a folder, a FIFO, a device or an oversized
        // file at the name is refused at once instead of hanging or filling the memory. QSettings then reads
        // the name itself (it takes no descriptor); whoever could swap another file in between could as well
        // write the settings.
        try {
            const files::FileForReading aberto(file, files::Kind::Settings);
        } catch (const files::ReadError& e) {
            throw Error(e.message() + QStringLiteral(" (ZORLA_SETTINGS)"));
        }
        QSettings ini(file, QSettings::IniFormat);
        if (ini.status() != QSettings::NoError)
            throw Error(QStringLiteral("The settings file %1 (named by ZORLA_SETTINGS) is not a valid INI file").arg(file));
        ini.beginGroup(QStringLiteral("database"));
        s.serverName = ini.value(QStringLiteral("server_name"), s.serverName).toString();
        s.userName = ini.value(QStringLiteral("user_name"), s.userName).toString();
        s.password = ini.value(QStringLiteral("password"), s.password).toString();
        s.rolePassword = ini.value(QStringLiteral("role_password"), s.rolePassword).toString();
        s.lockTimeoutMs = tempo(ini.value(QStringLiteral("lock_timeout_ms")).toString(), s.lockTimeoutMs);
        ini.endGroup();
        ini.beginGroup(QStringLiteral("charges"));
        s.pixCaFile = ini.value(QStringLiteral("pix_ca_file"), s.pixCaFile).toString();
        s.pixMaxResposta = bytes(ini.value(QStringLiteral("pix_max_resposta")).toString(), s.pixMaxResposta);
        s.pixItauAuthHost = ini.value(QStringLiteral("pix_itau_auth_host"), s.pixItauAuthHost).toString();
        s.pixItauApiHost = ini.value(QStringLiteral("pix_itau_api_host"), s.pixItauApiHost).toString();
        s.pixItauPortalHost = ini.value(QStringLiteral("pix_itau_portal_host"), s.pixItauPortalHost).toString();
        s.boletoLogos = ini.value(QStringLiteral("boleto_logos"), s.boletoLogos).toString();
        // An unquoted value with commas reads as a list: joined back as written.
        s.boleto104Atendimento = ini.value(QStringLiteral("boleto_104_atendimento")).toStringList().join(QStringLiteral(", "));
        ini.endGroup();
        ini.beginGroup(QStringLiteral("import"));
        s.importacaoTamanhoMaximo =
            bytes(ini.value(QStringLiteral("tamanho_maximo_arquivo")).toString(), s.importacaoTamanhoMaximo);
    }
    override(s.serverName, "ZORLA_SERVER_NAME");
    override(s.userName, "ZORLA_USER_NAME");
    override(s.password, "ZORLA_PASSWORD");
    override(s.rolePassword, "ZORLA_ROLE_PASSWORD");
    override(s.pixCaFile, "ZORLA_PIX_CA_FILE");
    override(s.pixItauAuthHost, "ZORLA_PIX_ITAU_AUTH_HOST");
    override(s.pixItauApiHost, "ZORLA_PIX_ITAU_API_HOST");
    override(s.pixItauPortalHost, "ZORLA_PIX_ITAU_PORTAL_HOST");
    override(s.boletoLogos, "ZORLA_BOLETO_LOGOS");
    override(s.boleto104Atendimento, "ZORLA_BOLETO_104_ATENDIMENTO");
    s.lockTimeoutMs = tempo(qEnvironmentVariable("ZORLA_LOCK_TIMEOUT_MS"), s.lockTimeoutMs);
    s.pixMaxResposta = bytes(qEnvironmentVariable("ZORLA_PIX_MAX_RESPOSTA"), s.pixMaxResposta);
    s.importacaoTamanhoMaximo = bytes(qEnvironmentVariable("ZORLA_IMPORTACAO_TAMANHO_MAXIMO"), s.importacaoTamanhoMaximo);
    return s;
}

}  // namespace zorla
