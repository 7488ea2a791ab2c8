#include "charges/bkBancos.h"

#include "charges/ModuloBanco.h"
#include "platform/Error.h"

namespace zorla {

namespace {

struct Banco {
    const char* codigo;
    const char* nome;
    ClasseModuloBanco (*classe)();  // the bank's own module class; none: a TbkBancoSemArquivos
};

// The registered banks and the names their modules give: the institutions' usual short names.
constexpr Banco kBancos[] = {
    {"001", "BANCO DO BRASIL S.A.", &ClasseModuloBanco::de<TbkBanco001>},
    {"004", "BANCO DO NORDESTE DO BRASIL S.A.", nullptr},
    {"021", "BANESTES S.A. BANCO DO ESTADO DO ESPIRITO SANTO", &ClasseModuloBanco::de<TbkBanco021>},
    {"033", "BANCO SANTANDER (BRASIL) S.A.", nullptr},
    {"094", "BANCO FINAXIS S.A.", nullptr},
    {"104", "CAIXA ECONOMICA FEDERAL", &ClasseModuloBanco::de<TbkBanco104>},
    {"133", "CRESOL CONFEDERACAO", nullptr},
    {"208", "BANCO BTG PACTUAL S.A.", nullptr},
    {"212", "BANCO ORIGINAL S.A.", nullptr},
    {"224", "BANCO FIBRA S.A.", nullptr},
    {"237", "BRADESCO S.A.", nullptr},
    {"246", "BANCO ABC BRASIL S.A.", nullptr},
    {"274", "BMP MONEY PLUS SCD S.A.", nullptr},
    {"275", "BANCO ABN AMRO S.A.", nullptr},
    {"329", "QI SOCIEDADE DE CREDITO DIRETO S.A.", nullptr},
    {"336", "BANCO C6 S.A.", nullptr},
    {"341", "ITAU UNIBANCO S.A.", &ClasseModuloBanco::de<TbkBanco341>},
    {"347", "BANCO SUDAMERIS BRASIL S.A.", nullptr},
    {"356", "Banco Real ABN AMRO", nullptr},
    {"399", "HSBC BANK BRASIL S.A.", &ClasseModuloBanco::de<TbkBanco399>},
    {"409", "UNIBANCO - UNIAO DE BANCOS BRASILEIROS S.A.", nullptr},
    {"422", "BANCO SAFRA S.A.", nullptr},
    {"453", "BANCO RURAL S.A.", nullptr},
    {"457", "UY3 SOCIEDADE DE CREDITO DIRETO S.A.", nullptr},
    {"479", "BANCO ITAUBANK S.A.", nullptr},
    {"594", "ASA SOCIEDADE DE CREDITO, FINANCIAMENTO E INVESTIMENTO S.A.", nullptr},
    {"604", "BANCO INDUSTRIAL DO BRASIL S.A.", nullptr},
    {"637", "BANCO SOFISA S.A.", nullptr},
    {"643", "BANCO PINE S.A.", nullptr},
    {"653", "BANCO VOITER S.A.", nullptr},
    {"707", "BANCO DAYCOVAL S.A.", nullptr},
    {"745", "BANCO CITIBANK S.A.", nullptr},
    {"748", "BANCO COOPERATIVO SICREDI S.A.", nullptr},
    {"756", "SICOOB", nullptr},
};

QString nomeDoBanco(const char* codigo)
{
    for (const Banco& b : kBancos)
        if (qstrcmp(b.codigo, codigo) == 0)
            return QString::fromUtf8(b.nome);
    throw std::logic_error("bank without a name");
}

}  // namespace

bool TbkBancoSemArquivos::GerarRemessa(TbkCobranca&, QStringList&) const
{
    throw Error(QStringLiteral("Geração de arquivo remessa não está disponível para o banco %1 - %2")
                    .arg(codigo_, nome_));
}

bool TbkBancoSemArquivos::LerRetorno(TbkCobranca&, const QStringList&) const
{
    throw Error(QStringLiteral("Processamento de arquivo retorno não está disponível para o banco %1 - %2")
                    .arg(codigo_, nome_));
}

TbkBanco001::TbkBanco001() : TbkBancoSemArquivos(QStringLiteral("001"), nomeDoBanco("001")) {}
TbkBanco021::TbkBanco021() : TbkBancoSemArquivos(QStringLiteral("021"), nomeDoBanco("021")) {}
TbkBanco399::TbkBanco399() : TbkBancoSemArquivos(QStringLiteral("399"), nomeDoBanco("399")) {}

QString TbkBanco104::GetNomeBanco() const
{
    return nomeDoBanco("104");
}

QString TbkBanco341::GetNomeBanco() const
{
    return nomeDoBanco("341");
}

void registrarBancos()
{
    for (const Banco& b : kBancos) {
        const QString codigo = QString::fromLatin1(b.codigo);
        const QString nome = QString::fromUtf8(b.nome);
        RegistroBancos::registrar(RegistroBancos::nomeClasse(codigo),
                                  b.classe ? b.classe() : ClasseModuloBanco::de<TbkBancoSemArquivos>(codigo, nome));
    }
}

QStringList codigosBancos()
{
    QStringList r;
    for (const Banco& b : kBancos)
        r << QString::fromLatin1(b.codigo);
    return r;
}

}  // namespace zorla
