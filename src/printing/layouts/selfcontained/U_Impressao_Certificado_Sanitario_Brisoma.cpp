#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_Brisoma.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "platform/Error.h"
#include "platform/format/Text.h"
#include "printing/engine/U_RotinasImpressao.h"

namespace zorla {

namespace U_Impressao_Certificado_Sanitario_Brisoma {

using layout::FrameContext;
using layout::ImpDefault;
using layout::ImpF64;
using Texto = std::optional<QString>;

namespace {

struct Cabecalho {
    QString remetente, consignatario, observacao;
    QDateTime data;
};

QString coluna(const FrameContext& c, QStringView nome)
{
    return layout::Texto(c.form.Q_RelatorioFrig(), nome);
}

std::vector<layout::FrameRow> quadro(const Cabecalho& h)
{
    const auto imp = [](int linha, int col, std::function<Texto(const FrameContext&)> texto,
                        layout::Separador separador = {}) {
        return layout::FrameRow{linha, col, ImpDefault, std::move(texto), {}, std::move(separador)};
    };
    return {
        imp(24, 12, [](const FrameContext& c) -> Texto { return coluna(c, u"NOTAS"); }, layout::SeparadorNotas),
        imp(24, 45, [](const FrameContext& c) -> Texto { return c.form.edSerie().text(); }),
        imp(24, 75, [](const FrameContext& c) { return layout::Temperatura(c.form, layout::Grau::Sempre); },
            layout::SeparadorGrau),
        imp(26, 18, [r = h.remetente](const FrameContext&) -> Texto { return r; }),
        imp(26, 56, [k = h.consignatario](const FrameContext& c) -> Texto { return layout::OuDiversos(c.form, k); }),
        imp(27, 17, [](const FrameContext& c) -> Texto { return QStringLiteral("BRISOMA - SIF ") + coluna(c, u"SIF"); }),
        {28, 23, layout::fixo(ImpDefault), [](const FrameContext&) -> Texto { return QStringLiteral("BRISOMA"); }},
        imp(28, 56, [](const FrameContext& c) -> Texto { return layout::Texto(c.form.Q_Empresa(), u"NOME_EMPRESA"); }),
        imp(29, 18, [](const FrameContext& c) -> Texto { return coluna(c, u"PLACA_VEICULO"); }),
        imp(29, 53, [](const FrameContext& c) -> Texto { return layout::OuDiversos(c.form, coluna(c, u"DESTINO")); }),
        imp(30, 24, [](const FrameContext& c) { return layout::HoraLacre(c.form, layout::Lacre::SeNaoZero); }),
        imp(31, 13, [](const FrameContext& c) -> Texto { return coluna(c, u"NUMERO_LACRE"); }),
        imp(32, 55,
            [](const FrameContext& c) -> Texto {
                if (!(c.form.edVias().value() > 0))
                    return std::nullopt;
                return c.form.edVias().text();
            }),
        {34, 47, ImpF64, [](const FrameContext& c) -> Texto { return fmt::leftChars(coluna(c, u"PONTO_EMBARQUE"), 21); }},
        imp(34, 66, [d = h.data](const FrameContext&) -> Texto { return layout::Dia(d); }),
        imp(34, 71, [d = h.data](const FrameContext&) -> Texto { return layout::Mes(d); }),
        imp(34, 89, [d = h.data](const FrameContext&) -> Texto { return layout::AnoDe(d, layout::Ano::Dois); }),
    };
}

}  // namespace

const pageloop::Pagina& Pagina()
{
    static const pageloop::Pagina pagina{
        .primeiraLinha = 12,
        .linhasItens = 10,
        .item = {pageloop::TextoItem(4, QStringLiteral("DESCRICAO"), ImpF64, 50),
                 pageloop::PesoItem(55, 10, ImpDefault), pageloop::QuantidadeItem(66, 7, ImpDefault),
                 pageloop::TextoItem(78, QStringLiteral("NATUREZA_VOLUME"), ImpDefault)},
        .somas = std::nullopt,
        .marcador = {pageloop::Marcador::Linha::AbaixoUltimaItem, 4, ImpDefault},
        .fechamento = {90, 3, ImpDefault},
    };
    return pagina;
}

}  // namespace U_Impressao_Certificado_Sanitario_Brisoma

void impressao_certificado_sanitario_brisoma(TF_CertificadoInspecao* form)
{
    namespace U = U_Impressao_Certificado_Sanitario_Brisoma;
    if (!form)
        throw Error(QStringLiteral("O formulário do certificado não foi informado."));
    TF_CertificadoInspecao& f = *form;
    textprint::TextPagePrinter& impressora = f.RDprint1();
    pageloop::ajusta(impressora, {.linhas = 44, .colunas = 94, .pitch = 1});
    db::Query& relatorio = f.Q_RelatorioFrig();
    relatorio.first();

    U::Cabecalho h;
    h.data = layout::DataEmissao(f, [&relatorio] {
        return DataFaturamento(relatorio.field(u"CODIGO_EMPRESA").value());
    });
    h.observacao = layout::Trim(f.Memo1().text() + QLatin1Char(' ') +
                                layout::Texto(f.Q_Pedidos(), u"OBSERVACAO_CERTIFICADO"));
    h.remetente = layout::Cabecalho(f.edit_remetente(), relatorio, u"REMETENTE");
    h.consignatario = layout::Cabecalho(f.edit_consignatario(), relatorio, u"CONSIGNATARIO");

    const std::vector<layout::FrameRow> quadro = U::quadro(h);
    pageloop::Loop loop(U::Pagina(), {relatorio, impressora,
                                      [&](layout::FrameOccasion o, const pageloop::Totais&) {
                                          layout::printFrame(impressora, quadro, {f, o});
                                      },
                                      layout::VerificaDiversosPrimeiraLinha(f)});
    pageloop::FatiasFixas fatias(h.observacao, {U::LarguraFatia, 4, layout::ImpDefault, 3});
    loop.executa(!h.observacao.isEmpty(), fatias);
}

}  // namespace zorla
