#pragma once
// Medians of the repetitions of a reading: of its times, and of each of its phases apart, so that no figure
// printed is a single repetition's. And the least of the repetitions: on a machine whose hiccups only ever add
// time (another guest's turn on the host, memory the host must back again), the least time of each side is
// the figure least touched by them, and the ratio of the two least the steadiest from run to run.

#include "import/MotorLeitura.h"

#include <algorithm>
#include <vector>

namespace benchpg {

inline double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

inline double menor(const std::vector<double>& v)
{
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

// Each phase the median of that phase over the repetitions (the phases of one result need not come from one
// repetition, so they need not add up to the reading's median).
inline zorla::TemposLeitura medianas(const std::vector<zorla::TemposLeitura>& tempos)
{
    const auto de = [&tempos](qint64 zorla::TemposLeitura::*fase) {
        std::vector<double> v;
        for (const zorla::TemposLeitura& t : tempos)
            v.push_back(double(t.*fase));
        return qint64(mediana(std::move(v)));
    };
    zorla::TemposLeitura m;
    for (qint64 zorla::TemposLeitura::*fase :
         {&zorla::TemposLeitura::decodificacao, &zorla::TemposLeitura::analise, &zorla::TemposLeitura::travas,
          &zorla::TemposLeitura::consultas, &zorla::TemposLeitura::emissao, &zorla::TemposLeitura::conversao,
          &zorla::TemposLeitura::gravacao, &zorla::TemposLeitura::confirmacao, &zorla::TemposLeitura::envio})
        m.*fase = de(fase);
    m.linhas = tempos.empty() ? 0 : tempos.back().linhas;
    return m;
}

}  // namespace benchpg
