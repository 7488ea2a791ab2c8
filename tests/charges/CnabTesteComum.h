#pragma once
// What the remittance and return tests of every bank share: the failure text of a call, a file's bytes,
// a day as the title keeps it, blank and zero fillers, and a record checked field by field against the
// layout's table.
#include "Cnab400Teste.h"

#include "charges/Valores.h"
#include "charges/bkCobranca.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QList>
#include <QString>

#include <functional>
#include <iterator>

namespace cnabteste {

inline QString u(const char* s)
{
    return QString::fromUtf8(s);
}

inline QString mensagemDe(const std::function<void()>& chamada)
{
    try {
        chamada();
    } catch (const zorla::Error& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

inline QByteArray conteudo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

inline zorla::TDateTime dia(int a, int m, int d)
{
    return zorla::paraTDateTime(QDate(a, m, d));
}

// One field of a record as the layout places it, and what it must hold.
struct Campo {
    const char* nome;
    int posicao;
    int tamanho;
    QString esperado;
};

// The table must cover the record from its first to its last position, without gaps or overlaps.
inline void conferir(const QString& linha, const QList<Campo>& campos, int tamanhoRegistro)
{
    int fim = 0;
    for (const Campo& c : campos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(c.posicao, fim + 1) << "the table leaves a gap or overlaps";
        EXPECT_EQ(c.esperado.size(), c.tamanho);
        EXPECT_EQ(::cnab::campo(linha, c.posicao, c.tamanho), c.esperado);
        fim = c.posicao + c.tamanho - 1;
    }
    EXPECT_EQ(fim, tamanhoRegistro);
}

// Some fields of a record, each holding what is expected at its positions.
inline void conferirCampos(const QString& linha, const QList<Campo>& campos)
{
    for (const Campo& c : campos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(c.esperado.size(), c.tamanho);
        EXPECT_EQ(::cnab::campo(linha, c.posicao, c.tamanho), c.esperado);
    }
}

// ---- Payers of a large remittance ---------------------------------------------------------------------------

// A payer's address as typed and what the remittance's fields hold, worked out by hand: street, number and
// complement in 40 characters, the complement shortened first (by whole words), then the street cut so that
// the number stays whole; the district and the postal code's digits.
struct EnderecoDigitado {
    const char* rua;
    const char* numero;
    const char* complemento;
    const char* bairro;
    const char* cep;
    const char* campo;       // street, number and complement as the 40 positions hold them
    const char* bairroCampo; // upper case, without accents, before the field's cut
    const char* cepCampo;
};
inline const EnderecoDigitado kEnderecos[] = {
    {"Avenida Presidente Juscelino Kubitschek de Oliveira, trecho norte", "1234", "Sala 5", "Centro", "79804-970",
     "AVENIDA PRESIDENTE JUSCELINO KUBITS 1234", "CENTRO", "79804970"},
    {"Rua das Acácias", "150", "", "Jardim América", "79.800-000", "RUA DAS ACACIAS 150", "JARDIM AMERICA",
     "79800000"},
    {"Rodovia BR-163, km 12", "s/n", "Galpão 2", "Distrito Industrial", "79002000",
     "RODOVIA BR-163, KM 12 S/N GALPAO 2", "DISTRITO INDUSTRIAL", "79002000"},
    {"Travessa Conceição Aparecida do Norte dos Imigrantes", "88", "fundos", "Vila São João", "01310 100",
     "TRAVESSA CONCEICAO APARECIDA DO NORTE 88", "VILA SAO JOAO", "01310100"},
};

// Payers' names with accents and what the remittance writes before the field's cut (upper case, no accents).
struct NomeDigitado {
    const char* nome;
    const char* campo;
};
inline const NomeDigitado kNomes[] = {
    {"João da Conceição", "JOAO DA CONCEICAO"},
    {"Açougue Boa Carne Ltda", "ACOUGUE BOA CARNE LTDA"},
    {"Mercado São José & Filhos Comércio de Carnes", "MERCADO SAO JOSE & FILHOS COMERCIO DE CARNES"},
    {"Churrascaria Ñandú Pampa", "CHURRASCARIA NANDU PAMPA"},
    // Its accents typed apart from their letters (combining marks, as text pasted from some systems comes).
    {"Joa\u0303o Conceic\u0327a\u0303o Ac\u0327ougue", "JOAO CONCEICAO ACOUGUE"},
};

// The payer and the numbers of title i of a large remittance (its beneficiary and bank are the caller's):
// CPF and CNPJ payers in turn, typed with or without their punctuation, the names and addresses above.
inline void pagadorDaRemessaGrande(zorla::TbkTitulo& t, int i)
{
    const bool fisica = i % 2 == 0;
    const QString numero = fisica ? cnab::cpf(i) : cnab::cnpj(i);
    t.Sacado.TipoInscricao = fisica ? zorla::tiPessoaFisica : zorla::tiPessoaJuridica;
    t.Sacado.NumeroCPFCGC = i % 3 == 0 ? cnab::comPontuacao(numero) : numero;
    t.Sacado.Nome = u(kNomes[(i / 4) % std::size(kNomes)].nome);
    const EnderecoDigitado& e = kEnderecos[i % 4];
    t.Sacado.Endereco.Rua = u(e.rua);
    t.Sacado.Endereco.Numero = u(e.numero);
    t.Sacado.Endereco.Complemento = u(e.complemento);
    t.Sacado.Endereco.Bairro = u(e.bairro);
    t.Sacado.Endereco.CEP = u(e.cep);
    t.Sacado.Endereco.Cidade = u("Dourados");
    t.Sacado.Endereco.Estado = u("MS");
    t.NossoNumero = QString::number(i + 1);
    t.SeuNumero = QStringLiteral("PED-%1").arg(i);
    t.ValorDocumento = zorla::Currency::deCentavos(1000 + i);
}

// What the remittance's fields hold of the payer of title i, before the fields' widths.
struct PagadorEsperado {
    bool fisica;
    QString documento;  // 11 digits of a CPF, 14 of a CNPJ
    QString nome, endereco, bairro, cep;
};
inline PagadorEsperado pagadorEsperado(int i)
{
    const EnderecoDigitado& e = kEnderecos[i % 4];
    return {i % 2 == 0, i % 2 == 0 ? cnab::cpf(i) : cnab::cnpj(i), u(kNomes[(i / 4) % std::size(kNomes)].campo),
            u(e.campo), u(e.bairroCampo), u(e.cepCampo)};
}

// A remittance of n titles, each the base title with the payer and numbers of pagadorDaRemessaGrande, written
// to the collection's file: the lines of the file.
inline QStringList gerarRemessaGrande(zorla::TbkCobranca& c, zorla::TbkTitulo& base, int n)
{
    for (int i = 0; i < n; ++i) {
        pagadorDaRemessaGrande(base, i);
        c.Titulos.Add(base);
    }
    EXPECT_TRUE(c.GerarRemessa());
    return zorla::linhasDoArquivo(QString::fromLatin1(conteudo(c.NomeArquivo)));
}

// ---- Addresses that do not fit --------------------------------------------------------------------------------

// Payers' addresses longer than a remittance's fields, as plants type them, with what the street line must
// keep whole: the street when only its complement is long, the number always.
struct EnderecoLongo {
    const char* caso;
    const char* rua;
    const char* numero;
    const char* complemento;
    const char* bairro;
    const char* cidade;
    const char* inteiro;  // what the street line must hold whole
};
inline const EnderecoLongo kEnderecosLongos[] = {
    {"complemento longo", "Av. Presidente Vargas", "2000", "Conjunto 1203, bloco B, fundos", "Centro", "Dourados",
     "AV. PRESIDENTE VARGAS 2000"},
    {"complemento de uma palavra só", "Rua das Flores", "100", "Apartamento-1203-bloco-B-torre-norte", "Centro",
     "Dourados", "RUA DAS FLORES 100"},
    {"rua longa com complemento",
     "Avenida Presidente Juscelino Kubitschek de Oliveira", "1234", "Sala 5", "Centro", "Dourados", "1234"},
    {"número longo", "Rua das Flores", "km 12,5 da rodovia BR-163", "Galpão 3", "Distrito Industrial",
     "Dourados", "RUA DAS FLORES KM 12,5 DA RODOVIA BR-163"},
    {"bairro e cidade longos", "Rua Sete de Setembro", "45", "", "Jardim Residencial das Américas do Sul",
     "São José dos Campos dos Goytacazes", "RUA SETE DE SETEMBRO 45"},
    {"sem rua", "", "km 12", "Galpão 2, portão dos fundos da fábrica de rações", "Zona Rural", "Itaquiraí",
     "KM 12"},
    {"tudo curto", "Rua A", "1", "Casa 2", "Centro", "Dourados", "RUA A 1 CASA 2"},
};

inline void enderecoLongo(zorla::TbkTitulo& t, const EnderecoLongo& e)
{
    t.Sacado.Endereco.Rua = u(e.rua);
    t.Sacado.Endereco.Numero = u(e.numero);
    t.Sacado.Endereco.Complemento = u(e.complemento);
    t.Sacado.Endereco.Bairro = u(e.bairro);
    t.Sacado.Endereco.Cidade = u(e.cidade);
    t.Sacado.Endereco.CEP = QStringLiteral("79804-970");
    t.Sacado.Endereco.Estado = QStringLiteral("MS");
}

// One of the layout's address fields: its name and positions.
struct CampoEndereco {
    const char* nome;
    int posicao;
    int tamanho;
};

// What each address field of a payer's record holds, one line per field: "  <name> <first>-<last> [<content>]".
inline QString camposDoEndereco(const QString& registro, std::initializer_list<CampoEndereco> campos)
{
    QString r;
    for (const CampoEndereco& c : campos)
        r += QStringLiteral("  %1 %2-%3 [%4]\n")
                 .arg(QString::fromUtf8(c.nome).leftJustified(12))
                 .arg(c.posicao, 3, 10, QLatin1Char('0'))
                 .arg(c.posicao + c.tamanho - 1, 3, 10, QLatin1Char('0'))
                 .arg(cnab::campo(registro, c.posicao, c.tamanho));
    return r;
}

inline QString b(int n)
{
    return QString(n, u' ');
}

inline QString z(int n)
{
    return QString(n, u'0');
}

}  // namespace cnabteste
