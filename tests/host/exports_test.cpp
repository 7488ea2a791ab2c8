// The built library as the host sees it: loaded with dlopen, its entry points found by name, and nothing
// else of its own in its dynamic symbol table.
#include "HostFixture.h"

#include "host/Exports.h"

#include <QFile>
#include <QSet>

#include <dlfcn.h>
#include <elf.h>

namespace {

QString libraryPath()
{
    return qEnvironmentVariable("ZORLA_LIBRARY");
}

// Names of the defined, visible symbols of a 64-bit ELF file's dynamic symbol table (what
// "nm -D --defined-only" lists), or with `undefined` the symbols it takes from other objects ("nm -D
// --undefined-only").
QStringList dynamicSymbols(const QString& path, bool undefined)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot open " + path.toStdString());
    const QByteArray bytes = f.readAll();
    const char* base = bytes.constData();
    auto need = [&](size_t offset, size_t size) {
        if (offset + size > size_t(bytes.size()))
            throw std::runtime_error("truncated ELF file");
    };
    need(0, sizeof(Elf64_Ehdr));
    const auto* eh = reinterpret_cast<const Elf64_Ehdr*>(base);
    if (memcmp(eh->e_ident, ELFMAG, SELFMAG) != 0 || eh->e_ident[EI_CLASS] != ELFCLASS64)
        throw std::runtime_error("not a 64-bit ELF file");
    need(eh->e_shoff, size_t(eh->e_shnum) * sizeof(Elf64_Shdr));
    const auto* sh = reinterpret_cast<const Elf64_Shdr*>(base + eh->e_shoff);
    QStringList names;
    for (int i = 0; i < eh->e_shnum; ++i) {
        if (sh[i].sh_type != SHT_DYNSYM)
            continue;
        const Elf64_Shdr& strtab = sh[sh[i].sh_link];
        need(sh[i].sh_offset, sh[i].sh_size);
        need(strtab.sh_offset, strtab.sh_size);
        const auto* syms = reinterpret_cast<const Elf64_Sym*>(base + sh[i].sh_offset);
        for (size_t k = 0; k < sh[i].sh_size / sizeof(Elf64_Sym); ++k) {
            const Elf64_Sym& s = syms[k];
            const int bind = ELF64_ST_BIND(s.st_info);
            const int vis = ELF64_ST_VISIBILITY(s.st_other);
            if (s.st_name == 0 || s.st_name >= strtab.sh_size)
                continue;
            if (undefined) {
                if (s.st_shndx == SHN_UNDEF)
                    names << QString::fromLatin1(base + strtab.sh_offset + s.st_name);
                continue;
            }
            if (s.st_shndx == SHN_UNDEF)
                continue;
            if (bind != STB_GLOBAL && bind != STB_WEAK && bind != STB_GNU_UNIQUE)
                continue;
            if (vis == STV_HIDDEN || vis == STV_INTERNAL)
                continue;
            names << QString::fromLatin1(base + strtab.sh_offset + s.st_name);
        }
    }
    return names;
}

QStringList definedDynamicSymbols(const QString& path)
{
    return dynamicSymbols(path, false);
}

// Symbols the linker or a sanitizer adds to every shared object; anything else, C++ names included, is
// the library's own.
bool addedByToolchain(const QString& name)
{
    static const QSet<QString> linker{"_init", "_fini", "_edata", "_end", "__bss_start", "_DYNAMIC",
                                      "_GLOBAL_OFFSET_TABLE_", "__dso_handle"};
    static const QStringList sanitizerPrefixes{"__asan", "__ubsan", "__lsan", "__sanitizer", "__odr_asan"};
    if (linker.contains(name))
        return true;
    for (const QString& p : sanitizerPrefixes)
        if (name.startsWith(p))
            return true;
    return false;
}

}  // namespace

TEST(LibraryExports, ExactlyTheEntryPoints)
{
    ASSERT_FALSE(libraryPath().isEmpty()) << "ZORLA_LIBRARY names the built library";
    QStringList own;
    for (const QString& s : definedDynamicSymbols(libraryPath()))
        if (!addedByToolchain(s))
            own << s;
    own.sort();
    EXPECT_EQ(own, QStringList({"DBSync", "Ex_F_OrdemRecebimento", "LibExit", "ex_ImpressaoCertificadoSanitarioVesmarCarvel",
                                "ex_ImpressaoGuiaTransitoDaskor",
                                "ex_ImpressaoGuiaTransitoLintro",
                                "ex_ImpressaoGuiaTransitoVesmarCarvel",
                                "ex_impressao_certificado_sanitario_avulso_mirelda",
                                "ex_impressao_certificado_sanitario_brisoma",
                                "ex_impressao_certificado_sanitario_daskor",
                                "ex_impressao_certificado_sanitario_drancobeef",
                                "ex_impressao_certificado_sanitario_idrova",
                                "ex_impressao_certificado_sanitario_kalmere",
                                "ex_impressao_certificado_sanitario_kelvor_alimentos",
                                "ex_impressao_certificado_sanitario_mirelda",
                                "ex_impressao_certificado_sanitario_muriva",
                                "ex_impressao_certificado_sanitario_ostrima",
                                "ex_impressao_certificado_sanitario_quarnel",
                                "ex_impressao_certificado_sanitario_quarnel_para",
                                "ex_impressao_certificado_sanitario_sarvona",
                                "ex_impressao_certificado_sanitario_sarvonanorte",
                                "ex_impressao_certificado_sanitario_vesmar",
                                "ex_impressao_certificado_sanitario_vesmar_rusteca",
                                "ex_impressao_certificado_sanitario_vesmar_tolvane",
                                "ex_impressao_guia_transito_aldrino",
                                "ex_impressao_guia_transito_avulso_mirelda",
                                "ex_impressao_guia_transito_carvel",
                                "ex_impressao_guia_transito_drancobeef",
                                "ex_impressao_guia_transito_holbrena",
                                "ex_impressao_guia_transito_kelvor_alimentos",
                                "ex_impressao_guia_transito_lintro_berossa",
                                "ex_impressao_guia_transito_mireldabeef",
                                "ex_impressao_guia_transito_muriva",
                                "ex_impressao_guia_transito_ostrima",
                                "ex_impressao_guia_transito_plendor",
                                "ex_impressao_guia_transito_quarnel",
                                "ex_impressao_guia_transito_quarnel_para",
                                "ex_impressao_guia_transito_sarvona",
                                "ex_impressao_guia_transito_sarvonanorte",
                                "ex_impressao_guia_transito_vesmar",
                                "ex_impressao_guia_transito_vesmar_tolvane"})) << own.join(' ').toStdString();
}

using LoadedLibraryTest = HostTest;

TEST_F(LoadedLibraryTest, HostLoadsHandsOverAndUnloads)
{
    void* lib = dlopen(libraryPath().toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto dbSync = reinterpret_cast<DBSyncProc>(dlsym(lib, zorla::host::kDBSyncName));
    auto libExit = reinterpret_cast<LibExitProc>(dlsym(lib, zorla::host::kLibExitName));
    ASSERT_NE(dbSync, nullptr);
    ASSERT_NE(libExit, nullptr);

    writeSession({{"*BDE*LANGUAGE", "3", 1}, {"*BDE*DEFAULT COMPANY", "7", 2}, {"HOST ROW", "kept", 3}});
    int marker = 0;
    dbSync(&marker, host.get(), &marker);
    EXPECT_EQ(scalar("select string_agg(name, ',') from zorla.zorla_session"), "HOST ROW");
    // The handover runs no after-connect step on the host's session.
    EXPECT_EQ(scalar("select pkg_zorla.get_empresa()"), "5");
    EXPECT_EQ(scalar("select current_user"), zorla::test::kPapelUsuario);

    writeSession({{"*BDE*LANGUAGE", "2", 1}});
    dbSync(nullptr, host.get(), nullptr);
    EXPECT_EQ(scalar("select count(*) from zorla.zorla_session where name like '*BDE*%'"), "0");

    // A failure inside an export reaches the host's call.
    EXPECT_THROW(dbSync(nullptr, nullptr, nullptr), std::exception);

    libExit();
    EXPECT_EQ(dlclose(lib), 0) << dlerror();
    EXPECT_EQ(PQstatus(host.get()), CONNECTION_OK);
}

// What the host unloads leaves its process: after a session handed over (its statements run) and LibExit, the
// host's dlclose takes the library out, so that its load-time objects are freed then and a load that follows
// starts afresh; twice, as a host that loads the library again for its next session.
TEST_F(LoadedLibraryTest, AfterASessionTheHostsUnloadTakesTheLibraryOut)
{
    const QByteArray path = libraryPath().toLocal8Bit();
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        void* lib = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib, nullptr) << dlerror();
        auto dbSync = reinterpret_cast<DBSyncProc>(dlsym(lib, zorla::host::kDBSyncName));
        auto libExit = reinterpret_cast<LibExitProc>(dlsym(lib, zorla::host::kLibExitName));
        writeSession({{"*BDE*LANGUAGE", "2", 1}});
        dbSync(nullptr, host.get(), nullptr);
        EXPECT_EQ(scalar("select count(*) from zorla.zorla_session where name like '*BDE*%'"), "0");
        libExit();
        ASSERT_EQ(dlclose(lib), 0) << dlerror();
        void* still = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
        EXPECT_EQ(still, nullptr) << "the library stayed loaded after the host's dlclose";
        if (still)
            dlclose(still);
    }
}

// No object of the library's own lives per thread with a destructor to run at the thread's end: the C++ runtime
// would hold the library loaded for it (after the host's unload, until that thread ends), whichever thread
// ran the code that made it.
TEST(LoadedLibrarySymbols, NoPerThreadObjectHoldsTheLibraryAfterItsUnload)
{
    const QStringList taken = dynamicSymbols(libraryPath(), true);
    ASSERT_TRUE(taken.contains(QStringLiteral("PQexec")))
        << taken.join(' ').toStdString();
    EXPECT_FALSE(taken.contains(QStringLiteral("__cxa_thread_atexit")));
    EXPECT_FALSE(taken.contains(QStringLiteral("__cxa_thread_atexit_impl")));
}
