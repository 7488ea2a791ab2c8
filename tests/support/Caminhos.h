#pragma once
// Where the tests find the checkout, the build folder and the helper programs. The paths are read at run
// time from the file the build writes beside the test programs (zorla_test_paths.txt), or from the
// environment variable of the same key in upper case (ZORLA_SOURCE_DIR, ...), which wins; they are kept
// out of the compile command lines so that a checkout at any path builds from the same compiler cache.

#include <QString>

namespace zorla::test {

// The checkout's root (holds erpdb/, fuzz/, tests/, tools/).
QString sourceDir();
// The build folder's root.
QString binaryDir();
// A program the build makes for the tests: "sessao_teste", "demo_charges". Empty when not built.
QString programaTeste(const char* chave);

} // namespace zorla::test
