#pragma once
// One row of controls side by side, as the receipt screens lay out a code, its search button and its name.

#include <QHBoxLayout>
#include <QWidget>

#include <initializer_list>

namespace zorla::recebimento {

// `esticado` for widgets that share the spare width alike (two descriptions side by side).
constexpr int kTodosEsticados = -2;

// The widgets in a row without margins; the one at `esticado` takes the spare width (all of them with
// kTodosEsticados), or, when none is named, a stretch after the last keeps them at their own widths on the
// left.
inline QWidget* linha(QWidget* pai, std::initializer_list<QWidget*> widgets, int esticado = -1)
{
    auto* w = new QWidget(pai);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    int i = 0;
    for (QWidget* x : widgets) {
        x->setParent(w);
        h->addWidget(x, i++ == esticado || esticado == kTodosEsticados ? 1 : 0);
    }
    if (esticado == -1)
        h->addStretch(1);
    return w;
}

}  // namespace zorla::recebimento
