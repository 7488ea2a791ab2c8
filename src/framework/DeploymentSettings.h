#pragma once
// Settings that belong to a deployment, never to the code: the database server and user the library
// connects to when it opens a connection itself, and their passwords; the CA certificates that the PIX
// providers' servers are verified against.
//
// They come from the environment, or from an INI file named by ZORLA_SETTINGS (section [database],
// keys server_name, user_name, password, role_password); an environment variable wins over the file:
//   ZORLA_SERVER_NAME    libpq connection string or URI of the database (empty: libpq's PG* defaults)
//   ZORLA_USER_NAME      the database user (default zorla$admin)
//   ZORLA_PASSWORD       that user's password
//   ZORLA_ROLE_PASSWORD  the ZORLA_USER role's password; PostgreSQL's SET ROLE takes none (membership
//                        decides), so the library never sends it
//   ZORLA_PIX_CA_FILE    PEM file of the CA certificates trusted for the PIX providers' servers (section
//                        [charges], key pix_ca_file); empty: the system's CA bundle
//   ZORLA_PIX_MAX_RESPOSTA  the largest answer body that the PIX providers take, compressed or once inflated
//                        (section [charges], key pix_max_resposta), a size; 4194304 (4 MiB) by default
//   ZORLA_PIX_ITAU_AUTH_HOST, ZORLA_PIX_ITAU_API_HOST, ZORLA_PIX_ITAU_PORTAL_HOST
//                        bank 341's PIX hosts, each "host" or "host:port" (section [charges], keys
//                        pix_itau_auth_host, pix_itau_api_host, pix_itau_portal_host): the authentication
//                        and API hosts of production and the developer portal's host of the sandbox; no
//                        default, the provider refuses to send without the one it needs
//   ZORLA_BOLETO_LOGOS   folder of the banks' logo pictures for the printed boletos, one PNG per logo family
//                        ("Itau.png", "Sicoob.png", ...; section [charges], key boleto_logos); empty, or a
//                        picture that does not load: a neutral placeholder with the family's name
//   ZORLA_BOLETO_104_ATENDIMENTO  the service lines that bank 104's printed boleto shows under the payer's
//                        receipt, separated by "|" (section [charges], key boleto_104_atendimento), taken
//                        from the bank's current collection material; empty by default: no telephone
//                        number from memory prints on a payment document
//   ZORLA_LOCK_TIMEOUT_MS  milliseconds an operation waits for a receipt, an import or box numbers that
//                        another user's operation holds before it gives up (section [database], key
//                        lock_timeout_ms); 30000 by default
//   ZORLA_IMPORTACAO_TAMANHO_MAXIMO  the largest supplier file that an import reads (section [import], key
//                        tamanho_maximo_arquivo), a size; 536870912 (512 MiB) by default, above any real supplier file
//                        (728,000 boxes take 41 MB in the semicolon layout, 210 MB in JSON): a larger file is refused
//                        before a byte of it is read
// A size is a whole number of bytes, or a number of KB, MB or GB (of 1024: "512 MB", "1,5GB", "64 KiB"), above 0.
// A number or a size that cannot be read (an empty one is the default) is logged in the zorla.settings category,
// on by default, naming the setting, its text and the default taken instead, once per process for each text.
// None of the database settings is needed when the host hands its session over. Passwords are never logged or shown.

#include <QString>

namespace zorla {

struct DeploymentSettings {
    QString serverName;
    QString userName = QStringLiteral("zorla$admin");
    QString password;
    QString rolePassword;
    QString pixCaFile;
    qint64 pixMaxResposta = 4 * 1024 * 1024;
    QString pixItauAuthHost;
    QString pixItauApiHost;
    QString pixItauPortalHost;
    QString boletoLogos;
    QString boleto104Atendimento;
    int lockTimeoutMs = 30000;
    qint64 importacaoTamanhoMaximo = qint64(512) * 1024 * 1024;

    // Reads the environment (and the settings file it names). Raises zorla::Error when ZORLA_SETTINGS
    // names a file that cannot be read.
    static DeploymentSettings load();
};

}  // namespace zorla
