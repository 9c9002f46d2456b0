// The count of a box's shift: recorded amounts, differences and the close, on each backend.
#include "CuadreDeCaja.h"
#include "BaseDePrueba.h"
#include "CajaDePrueba.h"

#include <QSqlQuery>
#include <gtest/gtest.h>
#include <latch>
#include <mutex>

using namespace velmar;

namespace {

// Exercises the count and close of a cash box shift against a seeded database. Each test takes the
// empty rows, types amounts into them, and either computes differences from the shift's receipts
// or closes the shift and reads back what was stored. The helpers read TurnosDetalle and Turnos
// directly, so the checks do not depend on the class under test. The last test closes the same
// shift from two connections at once.
class Cuadre : public pruebas::PruebaConBase {
protected:
    pruebas::Contenido contenido() const override { return pruebas::Contenido::Completa; }
    void SetUp() override {
        PruebaConBase::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        sesion.IdCompania = 1;
        sesion.IdSucursal = 1;
        sesion.Usuario = QStringLiteral("Ana");
        pruebas::sembrarCaja(cx());
    }
    // Returns a reference into the vector, so tests can type amounts through it; adding rows may
    // invalidate it. A missing row is reported as a failure and the first row stands in for it,
    // which requires a non-empty vector.
    FilaCuadre &fila(std::vector<FilaCuadre> &filas, const char *moneda, const char *forma) {
        for (FilaCuadre &f : filas)
            if (f.IdMoneda == QLatin1String(moneda) && f.FormaDePago == QLatin1String(forma)) return f;
        ADD_FAILURE() << "no row " << moneda << " " << forma;
        return filas.front();
    }
    QStringList guardados() { return pruebas::contados(cx()); }
    // A column name cannot be a bound parameter, so it is placed in the SQL text; callers pass
    // literals only.
    QString turno(const char *columna) {
        return cx()
            .valor(QStringLiteral("SELECT %1 FROM Turnos WHERE IdCaja = 'CAJA1' AND Turno = 1").arg(columna))
            .toString();
    }
    Sesion sesion;
};

} // namespace

TEST_P(Cuadre, RetiroYFaltanteDanDiferenciasQueSumanCero) {
    pruebas::reciboDeCaja(cx(), 1, 6, "Efectivo", 5000);
    CuadreDeCaja cuadre(cx(), sesion);
    auto filas = cuadre.filasVacias();
    // Brings the stored opening cash of 1000 into the rows; the amounts typed next are added on
    // top of it.
    cuadre.CargarConteo(filas, QStringLiteral("CAJA1"), 1, false, true);
    fila(filas, "RD", "Efectivo").EnCaja = Dinero(4000);
    fila(filas, "RD", "Retiro").EnCaja = Dinero(2000);
    FilasEnMemoria recibos = cuadre.recibos(QStringLiteral("CAJA1"), 1);
    CuadreDeCaja::calcular(filas, recibos);
    EXPECT_EQ(fila(filas, "RD", "Inicial").Diferencia, Dinero(-1000));
    EXPECT_EQ(fila(filas, "RD", "Retiro").Diferencia, Dinero(2000));
    EXPECT_EQ(fila(filas, "RD", "Efectivo").Registrado, Dinero(5000));
    EXPECT_EQ(fila(filas, "RD", "Efectivo").Diferencia, Dinero(-1000));
    // Opening cash of 1000 plus receipts of 5000 equals 4000 counted plus 2000 withdrawn. The
    // differences -1000, 2000 and -1000 therefore cancel out.
    EXPECT_EQ(CuadreDeCaja::totalDiferencia(filas, QStringLiteral("RD")), Dinero(0));

    // The server's count: the opening cash counted and recorded as "Efectivo", empty rows left out.
    pruebas::reciboDeCaja(cx(), 2, 6, "Tarjeta", 250);
    // The 4000 and 2000 typed above were never saved, so only the stored opening cash counts here:
    // 1000 counted against 5000 + 1000 recorded gives -5000.
    FilasEnMemoria arqueo = cuadre.conteoServidor(QStringLiteral("CAJA1"), 1);
    QStringList lineas;
    for (bool hay = arqueo.primero(); hay; hay = arqueo.siguiente())
        lineas << QStringLiteral("%1 %2 %3 %4 %5")
                      .arg(arqueo.valor(4).toString(), arqueo.valor(5).toString())
                      .arg(arqueo.valor(6).toDouble())
                      .arg(arqueo.valor(7).toDouble())
                      .arg(arqueo.valor(8).toDouble());
    EXPECT_EQ(lineas,
              (QStringList{QStringLiteral("RD Efectivo 6000 1000 -5000"), QStringLiteral("RD Tarjeta 250 0 -250")}));
}

TEST_P(Cuadre, NotaEnEfectivoRestaYDescuentoNoEsDinero) {
    pruebas::reciboDeCaja(cx(), 1, 6, "Efectivo", 5000);
    pruebas::reciboDeCaja(cx(), 2, 8, "Efectivo", 300);
    pruebas::reciboDeCaja(cx(), 3, 8, "Tarjeta", 700); // not paid back in cash: not the box's
    pruebas::reciboDeCaja(cx(), 4, 6, "Tarjeta", 1000, "US");
    pruebas::reciboDeCaja(cx(), 5, 6, "tarjeta ", 50); // no form of that exact name
    // Two discount rows on receipt 4 take 25 + 15 off its 1000, leaving 960. The receipt must
    // still be listed once, not once per detail row.
    cx().ejecutar(QStringLiteral("INSERT INTO CxcTransaccionesDetalle (IdCompania, IdSucursal, IdCxcTransaccion, "
                                 "IdCxcTransaccionDetalle, Descuento) VALUES (1, 1, 4, 1, 25), (1, 1, 4, 2, 15)"));
    CuadreDeCaja cuadre(cx(), sesion);
    FilasEnMemoria recibos = cuadre.recibos(QStringLiteral("CAJA1"), 1);
    QStringList listados;
    const int doc = recibos.indice(QStringLiteral("IdDocumento")),
              forma = recibos.indice(QStringLiteral("FormaDePago")), monto = recibos.indice(QStringLiteral("Monto"));
    for (bool hay = recibos.primero(); hay; hay = recibos.siguiente())
        listados << QStringLiteral("%1 %2 %3")
                        .arg(recibos.valor(doc).toString(), recibos.valor(forma).toString(),
                             Dinero::desdeDouble(recibos.valor(monto).toDouble()).aTexto(2));
    // Sorting makes the comparison independent of the order in which the receipts are returned.
    listados.sort();
    EXPECT_EQ(listados, (QStringList{QStringLiteral("6 Efectivo 5000.00"), QStringLiteral("6 Tarjeta 960.00"),
                                     QStringLiteral("6 tarjeta  50.00"), QStringLiteral("8 Efectivo -300.00")}));
    auto filas = cuadre.filasVacias();
    CuadreDeCaja::calcular(filas, recibos);
    // The cash note is subtracted, 5000 - 300 = 4700. RD "Tarjeta" stays at 0 because the 700 note
    // is left out and "tarjeta " does not match the form's name.
    EXPECT_EQ(fila(filas, "RD", "Efectivo").Registrado, Dinero(4700));
    EXPECT_EQ(fila(filas, "US", "Tarjeta").Registrado, Dinero(960));
    EXPECT_EQ(fila(filas, "RD", "Tarjeta").Registrado, Dinero(0));
}

TEST_P(Cuadre, CerrarSinTeclearGuardaCerosYUnSegundoCierreSeRechaza) {
    CuadreDeCaja cuadre(cx(), sesion);
    auto filas = cuadre.filasVacias();
    fila(filas, "RD", "Inicial").EnCaja = Dinero(5); // read again from the shift at the close
    cuadre.cerrarTurno(filas, QStringLiteral("CAJA1"), 1);
    // Two currencies by five forms give ten rows, zeros included, in the query's order of currency
    // and then form. The 5 typed as opening cash is replaced by the stored 1000.
    const QStringList cerrado{QStringLiteral("RD Efectivo 0.00"), QStringLiteral("RD Inicial 1000.00"),
                              QStringLiteral("RD Retiro 0.00"),   QStringLiteral("RD Tarjeta 0.00"),
                              QStringLiteral("RD Vale 0.00"),     QStringLiteral("US Efectivo 0.00"),
                              QStringLiteral("US Inicial 0.00"),  QStringLiteral("US Retiro 0.00"),
                              QStringLiteral("US Tarjeta 0.00"),  QStringLiteral("US Vale 0.00")};
    EXPECT_EQ(guardados(), cerrado);
    EXPECT_EQ(turno("Status"), "Cerrado");
    EXPECT_EQ(turno("CerradoPor"), "Ana");
    const QString cerradoEn = turno("CerradoEn");
    EXPECT_FALSE(cerradoEn.isEmpty());

    // The second attempt uses another amount and another user, so anything it overwrote would show
    // in the checks that follow.
    fila(filas, "RD", "Efectivo").EnCaja = Dinero(777);
    sesion.Usuario = QStringLiteral("Luis");
    try {
        cuadre.cerrarTurno(filas, QStringLiteral("CAJA1"), 1);
        ADD_FAILURE() << "a closed shift closed again";
    } catch (const CierreRechazado &r) { EXPECT_EQ(r.mensaje, QStringLiteral("El turno 1 ya no está abierto.")); }
    EXPECT_EQ(guardados(), cerrado);
    EXPECT_EQ(turno("CerradoPor"), "Ana");
    EXPECT_EQ(turno("CerradoEn"), cerradoEn);
}

TEST_P(Cuadre, UnErrorAMitadDelCierreNoDejaNadaEscritoYElTurnoAbierto) {
    CuadreDeCaja cuadre(cx(), sesion);
    auto filas = cuadre.filasVacias();
    fila(filas, "RD", "Efectivo").EnCaja = Dinero(4000);
    // The bad row goes after the valid ones, so the close has valid rows ahead of it when it
    // fails.
    filas.push_back({QStringLiteral("RD"), QString(), {}, {}, {}}); // no form: the insert fails
    EXPECT_THROW(cuadre.cerrarTurno(filas, QStringLiteral("CAJA1"), 1), db::ErrorBaseDatos);
    // Only the two seeded opening rows may remain: neither the 4000 nor any zero row survives the
    // failed close.
    EXPECT_EQ(pruebas::contados(cx()),
              (QStringList{QStringLiteral("RD Inicial 1000.00"), QStringLiteral("US Inicial 0.00")}));
    EXPECT_EQ(turno("Status"), "Abierto");
    EXPECT_TRUE(turno("CerradoPor").isEmpty());
}

TEST_P(Cuadre, DosEstacionesCierranALaVezYSoloUnaCierra) {
    // Holds both stations until each has its rows ready, so that the two closes start as close
    // together as possible.
    std::latch juntas(2);
    std::mutex m;
    std::vector<int> cerraron, rechazadas;
    const auto errores = pruebas::enEstaciones(base(), 2, [&](int e, db::Conexion &c) {
        CuadreDeCaja cuadre(c, sesion);
        auto filas = cuadre.filasVacias();
        for (FilaCuadre &f : filas)
            if (f.IdMoneda == QLatin1String("RD") && f.FormaDePago == QLatin1String("Efectivo"))
                f.EnCaja = Dinero(100 * (e + 1));
        juntas.arrive_and_wait();
        try {
            cuadre.cerrarTurno(filas, QStringLiteral("CAJA1"), 1);
            const std::lock_guard l(m);
            cerraron.push_back(e);
        } catch (const CierreRechazado &) {
            const std::lock_guard l(m);
            rechazadas.push_back(e);
        }
    });
    ASSERT_TRUE(errores.empty()) << errores.front();
    // Fatal, because the check on the stored amount reads cerraron[0].
    ASSERT_EQ(cerraron.size(), 1u);
    ASSERT_EQ(rechazadas.size(), 1u);
    EXPECT_TRUE(guardados().contains(QStringLiteral("RD Efectivo %1.00").arg(100 * (cerraron[0] + 1))));
    // Ten rows is one full set, so the refused station added none of its own.
    EXPECT_EQ(guardados().size(), 10);
    EXPECT_EQ(turno("Status"), "Cerrado");
}

VELMAR_EN_AMBOS_MOTORES(Cuadre);
