/*
 * Checks the search for saved documents: orders, transactions, receipts and collection routes,
 * searched for company 1 and branch 1. Each test inserts rows, builds a query with consulta(),
 * filtro() or porNumero(), and runs it with leer(). Most comparisons are on the list of document
 * numbers, where the order counts too, so dates, numbers and branches are chosen to make a wrong
 * filter or sort show up.
 */
#include "BuscadorDocumentos.h"
#include "ConDataModule.h"

#include <gtest/gtest.h>
#include <optional>

using namespace velmar;
using Tipo = BuscadorDocumentos::Tipo;
using Columna = BuscadorDocumentos::Columna;

namespace {
class BuscadorDocumentos_ : public pruebas::ConDataModule {
protected:
    void SetUp() override {
        ConDataModule::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The finder needs the connection, which is ready only after the base SetUp, hence the
        // optional. Branch 2 is added so that tests can place documents outside the branch being
        // searched.
        b.emplace(vm(), 1, 1);
        vm().ejecutar(QStringLiteral("INSERT INTO Sucursales (IdCompania, IdSucursal) VALUES (1, 2)"));
    }
    // With the default recibido, RecibidoEn is stored as NULL, which marks an order not yet
    // received. Reference and total are the same for each order.
    void orden(int id, int documento, int numero, const QDateTime &fecha, int version = 1,
               const QVariant &recibido = {}) {
        vm().ejecutar(QStringLiteral("INSERT INTO Ordenes (IdCompania, IdSucursal, IdDocumento, IdOrden, Numero, "
                                     "Fecha, Version, Referencia, RecibidoEn, TotalGeneral) VALUES (1, 1, :d, :i, "
                                     ":n, :f, :v, 'REF', :r, 10)"),
                      {{"d", documento}, {"i", id}, {"n", numero}, {"f", fecha}, {"v", version}, {"r", recibido}});
    }
    // The type is fixed at 4 and the branch defaults to the one searched; passing 2 makes a
    // document that must not be found.
    void transaccion(int id, int numero, const QDateTime &fecha, const char *contacto, int sucursal = 1) {
        vm().ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                                     "Numero, Fecha, IdContacto, TotalGeneral) VALUES (1, :s, 4, :i, :n, :f, :c, 5)"),
                      {{"s", sucursal}, {"i", id}, {"n", numero}, {"f", fecha}, {"c", QString::fromUtf8(contacto)}});
    }
    void cliente(const char *codigo, const char *nombre) {
        vm().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) VALUES (1, :c, :n)"),
                      {{"c", QString::fromUtf8(codigo)}, {"n", QString::fromUtf8(nombre)}});
    }
    // The id doubles as the day in January 2024, so it must lie between 1 and 31, and a higher id
    // means a newer receipt.
    void recibo(int id, int numero, const char *cliente, const char *monto, const char *referencia) {
        vm().ejecutar(QStringLiteral("INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdCxcTransaccion, "
                                     "IdDocumento, Numero, Fecha, IdCliente, Monto, Referencia) VALUES (1, 1, :i, 6, "
                                     ":n, :f, :c, :m, :r)"),
                      {{"i", id},
                       {"n", numero},
                       {"f", QDateTime(QDate(2024, 1, id), QTime(9, 0))},
                       {"c", QString::fromUtf8(cliente)},
                       {"m", *Dinero::desdeTexto(QString::fromLatin1(monto))},
                       {"r", QString::fromUtf8(referencia)}});
    }
    // Keeps the order in which leer() gives the rows, since the tests compare it.
    std::vector<int> numeros(const BuscadorDocumentos::Consulta &c) {
        std::vector<int> r;
        for (const FilaDocumento &f : b->leer(c))
            r.push_back(f.numero);
        return r;
    }
    static QDateTime dia(int d, int hora = 12) { return QDateTime(QDate(2024, 3, d), QTime(hora, 0)); }

    std::optional<BuscadorDocumentos> b;
};
VELMAR_EN_AMBOS_MOTORES(BuscadorDocumentos_);
} // namespace

TEST_P(BuscadorDocumentos_, OrdenesPorNumeroListanCadaVersionSinMirarLaFecha) {
    orden(1, 16, 7, QDateTime(QDate(2020, 1, 1), QTime(8, 0)), 1);
    orden(2, 16, 7, dia(5), 2);
    orden(3, 16, 8, dia(5), 1);
    orden(4, 12, 7, dia(5), 1);
    // The range covers only 1 March, while the two orders expected are from 2020 and 5 March: a
    // search by number ignores it. Order 3 drops out by its number and order 4 by its type. For
    // type 16 the reference shows the version, with the newest first.
    const auto filas = b->leer(b->consulta({Tipo::Ordenes, 16, dia(1).date(), dia(1).date(), "7"}));
    ASSERT_EQ(filas.size(), 2u);
    EXPECT_EQ(filas[0].referencia, QStringLiteral("Versión: 2"));
    EXPECT_EQ(filas[1].referencia, QStringLiteral("Versión: 1"));
    EXPECT_EQ(filas[1].id, 1);
    // Other order types keep their own reference.
    const auto pedido = b->leer(b->consulta({Tipo::Ordenes, 12, {}, {}, "7"}));
    ASSERT_EQ(pedido.size(), 1u);
    EXPECT_EQ(pedido[0].referencia, QStringLiteral("REF"));
    // Dinero's raw value counts ten-thousandths, so the stored total of 10 is 100000.
    EXPECT_EQ(pedido[0].total, Dinero::desdeCrudo(100000));
}

// With RecMerc, order 3 is left out as already received and order 4 because day 20 is past the
// range. The rest come by date: days 1, 3 and 10 give 2, 1, 5.
TEST_P(BuscadorDocumentos_, RecepcionListaLasOrdenesNoRecibidasLaMasViejaPrimero) {
    orden(1, 11, 1, dia(3));
    orden(2, 11, 2, dia(1));
    orden(3, 11, 3, dia(2), 1, dia(4));
    orden(4, 11, 4, dia(20));
    orden(5, 11, 5, dia(10, 23)); // the last day counts whole
    EXPECT_EQ(
        numeros(b->consulta({Tipo::Ordenes, 11, QDate(2024, 3, 1), QDate(2024, 3, 10), BuscadorDocumentos::RecMerc})),
        (std::vector<int>{2, 1, 5}));
    // Without RecMerc the received order 3 is listed too and the newest comes first: days 10, 3, 2
    // and 1.
    EXPECT_EQ(numeros(b->consulta({Tipo::Ordenes, 11, QDate(2024, 3, 1), QDate(2024, 3, 10), {}})),
              (std::vector<int>{5, 1, 3, 2}));
}

// Number 13 falls after the range and 14 is in branch 2. Of the two on day 2, number 10 at noon
// comes before number 11 at eight. The contact text is literal: "A%" finds A%1 and A%2 but not AB,
// and "A_" finds nothing, though as a wildcard it would match AB.
TEST_P(BuscadorDocumentos_, TransaccionesDelRangoLaMasNuevaPrimeroYElContactoLiteral) {
    transaccion(1, 10, dia(2), "A%1");
    transaccion(2, 11, dia(2, 8), "AB");
    transaccion(3, 12, dia(4), "A%2");
    transaccion(4, 13, dia(9), "A%3");
    transaccion(5, 14, dia(3), "A%4", 2);
    const QDate desde(2024, 3, 1), hasta(2024, 3, 4);
    EXPECT_EQ(numeros(b->consulta({Tipo::Transacciones, 4, desde, hasta, {}})), (std::vector<int>{12, 10, 11}));
    EXPECT_EQ(numeros(b->consulta({Tipo::Transacciones, 4, desde, hasta, "A%"})), (std::vector<int>{12, 10}));
    EXPECT_EQ(numeros(b->consulta({Tipo::Transacciones, 4, desde, hasta, "A_"})), (std::vector<int>{}));
}

TEST_P(BuscadorDocumentos_, FiltrarPorLaPrimeraColumnaSobreTodasLasFechas) {
    cliente("C1", "Peña_Uno");
    cliente("C2", "PENAS");
    cliente("C3", "Otro");
    recibo(1, 101, "C1", "1500.25", "50%");
    recibo(2, 102, "C2", "15", "5X");
    recibo(3, 230, "C3", "99", "OTRA");
    // The dates lie in 2030 and the receipts in January 2024, so rows are found only if filtro()
    // leaves the range aside.
    const BuscadorDocumentos::Criterio cxc{Tipo::Cxc, 6, QDate(2030, 1, 1), QDate(2030, 1, 1), {}};
    // Part of the value is enough: "10" finds 102 and 101, and "15" finds the totals 15 and
    // 1500.25. As a wildcard, "peña_" would also match PENAS. Matches come newest first.
    struct Caso {
        Columna columna;
        const char *texto;
        std::vector<int> esperados;
    } casos[] = {
        {Columna::Nombre, "pena", {102, 101}},                                     // case and accents ignored
        {Columna::Nombre, "peña_", {101}},                                         // "_" is a character, not a wildcard
        {Columna::Referencia, "50%", {101}},                                       // "%" too
        {Columna::Numero, "10", {102, 101}},   {Columna::Total, "15", {102, 101}}, // the ledger's amount
        {Columna::Codigo, "C3", {230}},        {Columna::Codigo, "' OR 1=1 --", {}}, // typed text is only ever a value
    };
    for (const Caso &c : casos)
        EXPECT_EQ(numeros(b->filtro(cxc, c.columna, QString::fromUtf8(c.texto))), c.esperados) << c.texto;
}

// Routes are stored with no reference or total, so filtering by reference narrows nothing and
// "zzz" still lists both. The name column is the collector's, and the number filter works as
// usual.
TEST_P(BuscadorDocumentos_, RutasSinReferenciaNiTotalListanTodas) {
    vm().ejecutar(QStringLiteral("INSERT INTO Cobradores (IdCompania, IdCobrador, CobradorNombre) VALUES (1, 'K', "
                                 "'Cobrador')"));
    for (int i = 1; i <= 2; ++i)
        vm().ejecutar(QStringLiteral("INSERT INTO RutasDeCobro (IdCompania, IdSucursal, IdRutaDeCobro, IdDocumento, "
                                     "Numero, Fecha, IdCobrador) VALUES (1, 1, :i, 30, :i, :f, 'K')"),
                      {{"i", i}, {"f", dia(i)}});
    const BuscadorDocumentos::Criterio rutas{Tipo::RutasDeCobro, 30, {}, {}, {}};
    EXPECT_EQ(numeros(b->filtro(rutas, Columna::Referencia, "zzz")), (std::vector<int>{2, 1}));
    EXPECT_EQ(numeros(b->filtro(rutas, Columna::Nombre, "cob")), (std::vector<int>{2, 1}));
    EXPECT_EQ(numeros(b->filtro(rutas, Columna::Numero, "2")), (std::vector<int>{2}));
}

TEST_P(BuscadorDocumentos_, PorNumeroDaLosDocumentosDeEseNumeroYTipo) {
    transaccion(1, 10, dia(2), "X");
    transaccion(2, 11, dia(2), "X");
    transaccion(3, 10, dia(2), "X", 2);
    // Number 10 exists in both branches, but only the document of branch 1 is returned. The same
    // number asked for under type 5 gives nothing.
    const auto filas = b->leer(b->porNumero(Tipo::Transacciones, 4, 10));
    ASSERT_EQ(filas.size(), 1u);
    EXPECT_EQ(filas[0].id, 1);
    EXPECT_TRUE(b->leer(b->porNumero(Tipo::Transacciones, 5, 10)).empty());
}
