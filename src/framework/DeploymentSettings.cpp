#include "framework/DeploymentSettings.h"

#include "platform/Error.h"
#include "platform/files/ReadFile.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QtGlobal>

#include <cmath>
#include <optional>

Q_LOGGING_CATEGORY(lcAjustes, "zorla.settings", QtWarningMsg)

namespace zorla {

namespace {

void override(QString& value, const char* variable)
{
    if (qEnvironmentVariableIsSet(variable))
        value = qEnvironmentVariable(variable);
}

// A value that cannot be read: logged, naming the setting, what it holds and the value taken instead; once per
// process for each setting and value (the settings are read again by every operation that needs one).
void recusado(const QString& ajuste, const QString& texto, const QString& porque, const QString& tomado)
{
    static QMutex mutex;
    static QSet<QString> ditos;
    {
        const QMutexLocker trava(&mutex);
        const qsizetype antes = ditos.size();
        ditos.insert(ajuste + QChar(u'\x1f') + texto);
        if (ditos.size() == antes)
            return;
    }
    qCWarning(lcAjustes).noquote() << QStringLiteral("%1 = \"%2\" %3; %4 is taken instead").arg(ajuste, texto, porque, tomado);
}

// A positive whole number of milliseconds; else (logged) the default. Empty: the default.
int tempo(const QString& ajuste, const QString& texto, int padrao)
{
    if (texto.trimmed().isEmpty())
        return padrao;
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    if (ok && v > 0)
        return v;
    recusado(ajuste, texto, QStringLiteral("is not a whole number of milliseconds greater than 0"),
             QStringLiteral("%1 ms").arg(padrao));
    return padrao;
}

// A size as a person writes it: a whole number of bytes, or a number of KB, MB or GB (of 1024, "KiB" and the like
// as well, any case, a blank before the unit or none, a decimal part after "." or ","), above 0; nothing else.
std::optional<qint64> leTamanho(const QString& texto)
{
    static const QRegularExpression forma(
        QStringLiteral("^\\s*(\\d+)(?:[.,](\\d+))?\\s*(?:(bytes?|b)|([kmg])(?:i?b)?)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = forma.match(texto);
    if (!m.hasMatch())
        return std::nullopt;
    const QString prefixo = m.captured(4).toLower();
    const int potencia = prefixo == u"k" ? 10 : prefixo == u"m" ? 20 : prefixo == u"g" ? 30 : 0;
    if (potencia == 0 && m.capturedLength(2) > 0)
        return std::nullopt;  // a part of a byte
    const double valor = (m.captured(1) + u'.' + (m.capturedLength(2) > 0 ? m.captured(2) : QStringLiteral("0"))).toDouble()
                         * std::ldexp(1.0, potencia);
    if (!std::isfinite(valor) || valor < 1 || valor >= std::ldexp(1.0, 62))
        return std::nullopt;
    return qint64(valor);
}

// A size in the largest unit it reaches, with its bytes: "512 MB (536870912 bytes)".
QString textoTamanho(qint64 bytes)
{
    for (const auto& [potencia, nome] : {std::pair{30, "GB"}, std::pair{20, "MB"}, std::pair{10, "KB"}})
        if (bytes >= (qint64(1) << potencia))
            return QStringLiteral("%1 %2 (%3 bytes)")
                .arg(QString::number(std::ldexp(double(bytes), -potencia), 'g', 6), QLatin1String(nome))
                .arg(bytes);
    return QStringLiteral("%1 bytes").arg(bytes);
}

// A size (leTamanho); else (logged) the default. Empty: the default.
qint64 tamanho(const QString& ajuste, const QString& texto, qint64 padrao)
{
    if (texto.trimmed().isEmpty())
        return padrao;
    if (const std::optional<qint64> v = leTamanho(texto))
        return *v;
    recusado(ajuste, texto, QStringLiteral("is not a size above 0 (a whole number of bytes, or a number of KB, MB or GB)"),
             textoTamanho(padrao));
    return padrao;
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
        // A key of the file named as "[section] key in file".
        const auto chave = [&file](const char* secao, const char* nome) {
            return QStringLiteral("[%1] %2 in %3").arg(QLatin1String(secao), QLatin1String(nome), file);
        };
        s.lockTimeoutMs = tempo(chave("database", "lock_timeout_ms"), ini.value(QStringLiteral("lock_timeout_ms")).toString(),
                                s.lockTimeoutMs);
        ini.endGroup();
        ini.beginGroup(QStringLiteral("charges"));
        s.pixCaFile = ini.value(QStringLiteral("pix_ca_file"), s.pixCaFile).toString();
        s.pixMaxResposta = tamanho(chave("charges", "pix_max_resposta"),
                                   ini.value(QStringLiteral("pix_max_resposta")).toString(), s.pixMaxResposta);
        s.pixItauAuthHost = ini.value(QStringLiteral("pix_itau_auth_host"), s.pixItauAuthHost).toString();
        s.pixItauApiHost = ini.value(QStringLiteral("pix_itau_api_host"), s.pixItauApiHost).toString();
        s.pixItauPortalHost = ini.value(QStringLiteral("pix_itau_portal_host"), s.pixItauPortalHost).toString();
        s.boletoLogos = ini.value(QStringLiteral("boleto_logos"), s.boletoLogos).toString();
        // An unquoted value with commas reads as a list: joined back as written.
        s.boleto104Atendimento = ini.value(QStringLiteral("boleto_104_atendimento")).toStringList().join(QStringLiteral(", "));
        ini.endGroup();
        ini.beginGroup(QStringLiteral("import"));
        s.importacaoTamanhoMaximo = tamanho(chave("import", "tamanho_maximo_arquivo"),
                                            ini.value(QStringLiteral("tamanho_maximo_arquivo")).toString(),
                                            s.importacaoTamanhoMaximo);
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
    // Each variable named as itself.
    const auto variavel = [](const char* nome) { return std::pair{QString::fromLatin1(nome), qEnvironmentVariable(nome)}; };
    {
        const auto [nome, texto] = variavel("ZORLA_LOCK_TIMEOUT_MS");
        s.lockTimeoutMs = tempo(nome, texto, s.lockTimeoutMs);
    }
    {
        const auto [nome, texto] = variavel("ZORLA_PIX_MAX_RESPOSTA");
        s.pixMaxResposta = tamanho(nome, texto, s.pixMaxResposta);
    }
    {
        const auto [nome, texto] = variavel("ZORLA_IMPORTACAO_TAMANHO_MAXIMO");
        s.importacaoTamanhoMaximo = tamanho(nome, texto, s.importacaoTamanhoMaximo);
    }
    return s;
}

}  // namespace zorla
