#pragma once
// What the boleto component's tests share: the component loaded as the library loads it.
#include "charges/CargaCobranca.h"

#include <gtest/gtest.h>

#include <QString>

#include <ostream>

// The bank modules registered and the column-to-JSON lists built, as after the library's load; both undone
// afterwards.
class ComponenteCarregado : public ::testing::Test {
protected:
    void SetUp() override { zorla::inicializarCobranca(); }
    void TearDown() override { zorla::finalizarCobranca(); }
};
