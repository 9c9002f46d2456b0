// The work rows of a document: fresh ids, a saved document copied in, clearing by work id, and
// several workstations at once.
#include "FilasDeTrabajo.h"
#include "Diccionario.h"
#include "PruebaDeVentas.h"
#include "SesionDeVentas.h"

#include <QSqlRecord>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>

using namespace velmar;

namespace {

constexpr int factura = 4;
constexpr int guardada = 9000; // above any work id the tests take

Sesion sesionDeFilas() { return pruebas::sesionDeVentas(); }

// A saved table with the work table its rows are copied into.
struct Pareja {
    const char *guardada, *trabajo;
    int filas; // rows of the saved document
};
// The order matters: the concurrent test matches its expected counts to these pairs by position.
// The row counts must agree with what facturaGuardada stores.
constexpr Pareja parejas[] = {{"Transacciones", "TransaccionesTemp", 1},
                              {"TransaccionesDetalle", "TransaccionesDetalleTemp", 2},
                              {"MovimientosSeriales", "MovimientosSerialesTemp", 1}};

// Serves saved and work tables alike, as both carry the company, branch and transaction columns
// used in the filter.
int filas(db::Conexion &c, const char *tabla, int idTransaccion) {
    return c
        .valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE IdCompania = 1 AND IdSucursal = 1 AND IdTransaccion = :t")
                   .arg(QLatin1String(tabla)),
               {{"t", idTransaccion}})
        .toInt();
}

// Every column a saved row shares with its work copy, as text, rows in key order.
QStringList valores(db::Conexion &c, const Pareja &p, const char *tabla, int idTransaccion) {
    // The columns come from the dictionary, so one added to both tables is compared without
    // touching this test. IdTransaccion is left out because the copy has an id of its own.
    const db::Tabla *trabajo = db::Diccionario::sistema().tabla(QLatin1String(p.trabajo));
    QStringList columnas;
    for (const db::Columna &col : db::Diccionario::sistema().tabla(QLatin1String(p.guardada))->columnas)
        if (trabajo->columna(col.nombre) && col.nombre != u"IdTransaccion") columnas << col.nombre;
    QStringList r;
    // Both tables are sorted by the work table's key so that their rows line up. Each value
    // carries its column name, which makes a mismatch easy to locate.
    for (QSqlQuery q =
             c.ejecutar(QStringLiteral("SELECT %1 FROM %2 WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                       "IdTransaccion = :t ORDER BY %3")
                            .arg(columnas.join(u", "), QLatin1String(tabla), trabajo->clave.join(QStringLiteral(", "))),
                        {{"t", idTransaccion}});
         q.next();)
        for (int i = 0; i < columnas.size(); ++i)
            r << columnas[i] + u'=' + q.value(i).toString();
    return r;
}

class FilasDeTrabajoPrueba : public pruebas::PruebaDeVentas {
protected:
    void preparar() override {
        // A saved invoice: header, two lines and a serial number.
        productos();
        facturaGuardada(factura, guardada);
    }
    int ultimoId() { return cx().valor(QStringLiteral("SELECT IdTransaccion FROM UltimosId")).toInt(); }
    int numeroFactura() {
        return cx()
            .valor(QStringLiteral("SELECT Numero FROM Documentos WHERE IdDocumento = :d"), {{"d", factura}})
            .toInt();
    }
};

} // namespace

// Both documents go through the same FilasDeTrabajo. Clearing the first does not give its id back,
// yet both show the same previewed number, since neither takes it.
TEST_P(FilasDeTrabajoPrueba, DosDocumentosSeguidosTomanDosIdsYNingunNumero) {
    const int id0 = ultimoId(), numero0 = numeroFactura();
    FilasDeTrabajo filasDeTrabajo(cx(), sesionDeFilas());
    std::vector<int> ids;
    for (int i = 0; i < 2; ++i) {
        ids.push_back(filasDeTrabajo.nuevoDocumento(factura, QDateTime(QDate(2026, 3, 2), QTime(9, 0))));
        const auto encabezado = cx().primeraFila(
            QStringLiteral("SELECT IdDocumento, Numero, IdMoneda, pctImpuesto, IdCaja FROM TransaccionesTemp "
                           "WHERE IdTransaccion = :t"),
            {{"t", ids.back()}});
        ASSERT_TRUE(encabezado);
        EXPECT_EQ(encabezado->value(0).toInt(), factura);
        EXPECT_EQ(encabezado->value(1).toInt(), numero0 + 1) << "the number is previewed";
        EXPECT_EQ(encabezado->value(2).toString(), QStringLiteral("RD"));
        EXPECT_EQ(encabezado->value(3).toDouble(), 18);
        EXPECT_EQ(encabezado->value(4).toString(), QStringLiteral("CAJA1"));
        filasDeTrabajo.borrar();
    }
    // Consecutive ids can be expected only because nobody else is taking any during this test.
    EXPECT_EQ(ids, (std::vector<int>{id0 + 1, id0 + 2}));
    EXPECT_EQ(ultimoId(), id0 + 2);
    EXPECT_EQ(numeroFactura(), numero0);
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM TransaccionesTemp")).toInt(), 0);
}

// Loading must copy the shared columns unchanged, and clearing must remove this window's copy
// alone, leaving the other windows' copies and the saved invoice.
TEST_P(FilasDeTrabajoPrueba, UnDocumentoGuardadoSeCargaIgualYSeBorraSoloLoSuyo) {
    // Other windows' work rows, under ids below and above this one's, which nothing below may touch.
    FilasDeTrabajo antes(cx(), sesionDeFilas()), despues(cx(), sesionDeFilas());
    // The order of the loads sets the ids: antes takes one below this window's and despues, loaded
    // last, one above. A delete that reached past its own id in either direction would be noticed.
    antes.cargarDocumento(factura, guardada);
    FilasDeTrabajo filasDeTrabajo(cx(), sesionDeFilas());
    const int primera = filasDeTrabajo.cargarDocumento(factura, guardada);
    // Loading again drops the first copy and takes a new id.
    const int id = filasDeTrabajo.cargarDocumento(factura, guardada);
    despues.cargarDocumento(factura, guardada);
    EXPECT_NE(id, primera);
    // The object keeps the saved id apart from the work id, which changed with the second load.
    EXPECT_EQ(filasDeTrabajo.idGuardado(), guardada);
    for (const Pareja &p : parejas) {
        SCOPED_TRACE(p.trabajo);
        EXPECT_EQ(filas(cx(), p.trabajo, primera), 0);
        EXPECT_EQ(filas(cx(), p.trabajo, id), p.filas);
        EXPECT_EQ(valores(cx(), p, p.trabajo, id), valores(cx(), p, p.guardada, guardada));
    }
    EXPECT_EQ(
        cx().valor(QStringLiteral("SELECT IdContactoAnt FROM TransaccionesTemp WHERE IdTransaccion = :t"), {{"t", id}})
            .toString(),
        QStringLiteral("C1"));

    // From here this window's rows must be gone, while the other two windows and the saved tables
    // keep 1, 2 and 1 rows.
    filasDeTrabajo.borrar();
    for (const Pareja &p : parejas) {
        SCOPED_TRACE(p.trabajo);
        EXPECT_EQ(filas(cx(), p.trabajo, id), 0);
        for (const FilasDeTrabajo *otra : {&antes, &despues})
            EXPECT_EQ(filas(cx(), p.trabajo, otra->idTrabajo()), p.filas);
        EXPECT_EQ(filas(cx(), p.guardada, guardada), p.filas);
    }
}

TEST_P(FilasDeTrabajoPrueba, VariasEstacionesNuncaCompartenFilasDeTrabajo) {
    constexpr int estaciones = 6, documentos = 40;
    // Sized before the stations start, and each one adds only to its own list, so no lock is
    // needed.
    std::vector<std::vector<int>> tomados(estaciones);
    const auto errores = pruebas::enEstaciones(base(), estaciones, [&](int e, db::Conexion &c) {
        FilasDeTrabajo filasDeTrabajo(c, sesionDeFilas());
        for (int i = 0; i < documentos; ++i) {
            // Neighbouring stations do opposite things on the same turn, and each alternates, so
            // loading and opening overlap.
            const bool cargar = (e + i) % 2 == 0;
            const int id = cargar ? filasDeTrabajo.cargarDocumento(factura, guardada)
                                  : filasDeTrabajo.nuevoDocumento(factura, QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
            tomados[e].push_back(id);
            // Whatever the others opened or cleared meanwhile, this document's rows are whole.
            const int esperadas[] = {1, cargar ? 2 : 0, cargar ? 1 : 0};
            for (size_t k = 0; k < std::size(parejas); ++k)
                if (filas(c, parejas[k].trabajo, id) != esperadas[k])
                    throw std::runtime_error(std::string(parejas[k].trabajo) + " ajena o incompleta");
        }
        // Only the last document needs clearing by hand, because opening or loading the next one
        // already dropped the one before.
        filasDeTrabajo.borrar();
    });
    ASSERT_TRUE(errores.empty()) << errores.front();
    std::set<int> distintos;
    for (const auto &t : tomados)
        distintos.insert(t.begin(), t.end());
    // 6 stations with 40 documents each make 240 ids. An id given out twice would collapse in the
    // set and leave fewer.
    EXPECT_EQ(distintos.size(), size_t(estaciones * documentos));
    for (const Pareja &p : parejas)
        EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(p.trabajo))).toInt(), 0)
            << p.trabajo;
}

// Supplies the parameters that the TEST_P tests above need in order to run.
VELMAR_EN_AMBOS_MOTORES(FilasDeTrabajoPrueba);
