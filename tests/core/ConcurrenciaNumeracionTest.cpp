// Eight workstations, each with its own connection, saving documents of the same type at once.
#include "BaseDePrueba.h"
#include "Numeracion.h"
#include "SerieFiscalDePrueba.h"

#include <QSqlQuery>
#include <algorithm>
#include <gtest/gtest.h>
#include <mutex>
#include <numeric>
#include <thread>

using namespace velmar;

namespace {
// Eight stations times 500 saves make 4000 numbers, twice what the seeded fiscal range 1 to 2000
// holds, so the change of range happens while the stations compete.
constexpr int estaciones = 8;
constexpr int grabaciones = 500;

class ConcurrenciaNumeracion : public pruebas::PruebaConBase {
protected:
    pruebas::Contenido contenido() const override { return pruebas::Contenido::Completa; }
};

// What one station was given, noted only after its commit, so a number rolled back never appears
// here.
struct Tomados {
    std::vector<int> numeros, ids;
    std::vector<qint64> secuencias;
};
} // namespace

TEST_P(ConcurrenciaNumeracion, OchoEstacionesNuncaRepitenNiDejanHuecos) {
    // With Numero at 0 the first number given is 1. ProximoDesde and ProximoHasta are the range
    // that takes over once 2000 is used.
    cx().ejecutar(QStringLiteral(
        "INSERT INTO ncf_Secuencias (IdCompania, Serie, DN, PECF, AICF, TipoCF, Desde, Hasta, "
        "Numero, Minimo, ProximoDesde, ProximoHasta) VALUES (1, 'A', '01', '001', '001', '01', 1, 2000, 0, 0, "
        "10000, 90000000)"));
    Sesion sesion;
    pruebas::conSerieFiscal(sesion);

    // Sized before the threads start: each station appends only to its own element, so the lists
    // need no lock.
    std::vector<Tomados> tomados(estaciones);
    const auto errores = pruebas::enEstaciones(base(), estaciones, [&](int e, db::Conexion &c) {
        Numeracion numeracion(c, sesion);
        for (int i = 0; i < grabaciones; ++i) {
            // Station 0, at its 250th turn, takes one of each number and leaves the block without
            // confirmar(). The inner transaction must end before the next opens on the same
            // connection.
            if (e == 0 && i == grabaciones / 2) {
                // A save that fails half-way gives all it took back.
                db::Transaccion t(c);
                numeracion.proximoNumero(4, true);
                numeracion.proximoId(db::IdInterno::IdTransaccion);
                numeracion.generarNCF(QStringLiteral("01"));
            }
            // All three numbers are taken in one transaction, so they are kept or given back
            // together.
            db::Transaccion t(c);
            const int numero = numeracion.proximoNumero(4, true);
            const int id = numeracion.proximoId(db::IdInterno::IdTransaccion);
            const QString ncf = numeracion.generarNCF(QStringLiteral("01")).NCF;
            t.confirmar();
            tomados[e].numeros.push_back(numero);
            tomados[e].ids.push_back(id);
            // The sequence is the last eight characters of the NCF.
            tomados[e].secuencias.push_back(ncf.right(8).toLongLong());
        }
    });
    ASSERT_TRUE(errores.empty()) << errores.front();

    const int total = estaciones * grabaciones;
    std::vector<qint64> esperado(total);
    std::iota(esperado.begin(), esperado.end(), 1);
    // Joins the stations' lists and sorts them, since the order between stations varies from run
    // to run. Equality with 1..4000 then rules out both faults: a repeat or a gap shifts some
    // position.
    auto todos = [&](auto campo) {
        std::vector<qint64> r;
        for (const Tomados &t : tomados)
            r.insert(r.end(), (t.*campo).begin(), (t.*campo).end());
        std::sort(r.begin(), r.end());
        return r;
    };
    EXPECT_EQ(todos(&Tomados::numeros), esperado);
    EXPECT_EQ(todos(&Tomados::ids), esperado);
    // The range runs out half-way and moves to the next one, whose first number is 10001.
    std::vector<qint64> secuencias = esperado;
    // Index 2000 holds 2001 and becomes 10001; the last, 4000, becomes 12000.
    std::transform(secuencias.begin() + 2000, secuencias.end(), secuencias.begin() + 2000,
                   [](qint64 n) { return n + 8000; });
    EXPECT_EQ(todos(&Tomados::secuencias), secuencias);
    // The stored counter must agree too: had the abandoned save kept its number, it would end at
    // 4001.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT Numero FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                        "IdDocumento = 4"))
                  .toInt(),
              total);
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT IdTransaccion FROM UltimosId")).toInt(), total);
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT Numero FROM ncf_Secuencias")).toLongLong(), total + 8000);
}

// Blocks of line ids taken by several workstations at once: each id handed out once, none skipped.
TEST_P(ConcurrenciaNumeracion, BloquesDeIdsDeVariasEstacionesNoSeSolapanNiDejanHuecos) {
    Sesion sesion;
    pruebas::conSerieFiscal(sesion);
    // Read before any station starts, as the ids expected run on from it; a NULL counter counts as
    // 0.
    const int inicial = cx().valor(QStringLiteral("SELECT COALESCE(IdTransaccionDetalle, 0) FROM UltimosId")).toInt();
    std::vector<std::vector<int>> tomados(estaciones);
    const auto errores = pruebas::enEstaciones(base(), estaciones, [&](int e, db::Conexion &c) {
        Numeracion numeracion(c, sesion);
        for (int i = 0; i < 100; ++i) {
            // Sizes cycle from 1 to 5, shifted by station, so blocks of different lengths compete.
            // Each station takes 20 of each size, 300 ids, and the eight together 2400.
            const int cuantos = 1 + (e + i) % 5;
            db::Transaccion t(c);
            // Returns the first id of the block; the rest follow it consecutively.
            const int primero = numeracion.proximosIds(db::IdInterno::IdTransaccionDetalle, cuantos);
            t.confirmar();
            for (int k = 0; k < cuantos; ++k)
                tomados[size_t(e)].push_back(primero + k);
        }
    });
    ASSERT_TRUE(errores.empty()) << errores.front();
    std::vector<int> todos;
    for (const auto &t : tomados)
        todos.insert(todos.end(), t.begin(), t.end());
    std::sort(todos.begin(), todos.end());
    std::vector<int> esperado(todos.size());
    std::iota(esperado.begin(), esperado.end(), inicial + 1);
    EXPECT_EQ(todos, esperado);
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT IdTransaccionDetalle FROM UltimosId")).toInt(),
              inicial + int(todos.size()));
}

VELMAR_EN_AMBOS_MOTORES(ConcurrenciaNumeracion);
