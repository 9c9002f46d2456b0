/*
 * Checks how document numbers, fiscal receipt numbers (NCF) and internal ids are handed out, and
 * how settled invoices are marked. The fixture's helpers put a counter row into a known state, the
 * tests call the data module, and the row is read back to prove what was stored. A number taken
 * inside a transaction that is not confirmed goes back to its counter, and its low-range notice is
 * dropped with it. Results depend on the session's branch and fiscal series, so SetUp fills the
 * session first and some tests change it midway.
 */
#include "ConDataModule.h"
#include "ContadoresJuntos.h"
#include "MensajesDePrueba.h"
#include "Semillas.h"
#include "SerieFiscalDePrueba.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace velmar;

namespace {
std::string s(const QString &t) { return t.toStdString(); }

// Expected when Numero is 990 and Hasta is 1000: the count is taken before the new number is
// issued, 1000 - 990 = 10.
const QString avisoDiez = QStringLiteral(
    "Aviso: Solo le quedan 10 número(s) del comprobante 01. Contacte a la DGII y incremente la secuencia.");

class Numeracion_ : public pruebas::ConDataModule {
protected:
    void SetUp() override {
        ConDataModule::SetUp();
        // The base SetUp may have skipped or failed, and that does not stop this function by
        // itself.
        if (IsSkipped() || HasFatalFailure()) return;
        tdm.Sesion.Usuario = QStringLiteral("Admin");
        // Gives the session the same fiscal series that rango() inserts; GenerarNCF finds its
        // range by that series, so the two have to agree.
        pruebas::conSerieFiscal(tdm.Sesion);
    }

    // Sets the counter of a document type in branch 1. An empty mask is stored as NULL, not as an
    // empty text.
    void documento(int id, int numero, int inc, const QString &mascarilla = {}) {
        vm().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = :n, Inc = :i, Mascarilla = :m "
                                     "WHERE IdCompania = 1 AND IdSucursal = 1 AND IdDocumento = :d"),
                      {{"n", numero}, {"i", inc}, {"m", mascarilla.isEmpty() ? QVariant() : mascarilla}, {"d", id}});
    }
    int numeroGuardado(int id) {
        return vm()
            .valor(QStringLiteral(
                       "SELECT Numero FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND IdDocumento = :d"),
                   {{"d", id}})
            .toInt();
    }

    // Inserts the range for receipt type 01 in the session's series. It does not replace an
    // existing row, so tests that loop over cases delete the table's rows first. Zeros in the last
    // two values mean that no next range is registered.
    void rango(qint64 desde, qint64 hasta, qint64 numero, qint64 minimo, qint64 proximoDesde = 0,
               qint64 proximoHasta = 0) {
        vm().ejecutar(
            QStringLiteral("INSERT INTO ncf_Secuencias (IdCompania, Serie, DN, PECF, AICF, TipoCF, Desde, Hasta, "
                           "Numero, Minimo, ProximoDesde, ProximoHasta) VALUES (1, 'A', '01', '001', '001', '01', "
                           ":d, :h, :n, :m, :pd, :ph)"),
            {{"d", desde}, {"h", hasta}, {"n", numero}, {"m", minimo}, {"pd", proximoDesde}, {"ph", proximoHasta}});
    }
    // Desde, Hasta, Numero, ProximoDesde, ProximoHasta of the range.
    std::vector<qint64> filaRango() {
        // A NULL column reads as 0 here, so the result cannot tell the two apart. With no row the
        // vector is empty and compares unequal to any expected row.
        QSqlQuery q = vm().ejecutar(QStringLiteral("SELECT Desde, Hasta, Numero, ProximoDesde, ProximoHasta FROM "
                                                   "ncf_Secuencias WHERE TipoCF = '01'"));
        if (!q.next()) return {};
        return {q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(), q.value(3).toLongLong(),
                q.value(4).toLongLong()};
    }

    pruebas::MensajesDePrueba mensajes;
};
} // namespace

// The count of # signs is a minimum width: 123 in six places gives 000123, while 12345678 is
// printed whole instead of being cut. A mask without # is a plain prefix, as in SIN7. The last two
// cases show that padding has a limit: the longer run of # gives just X-1, and the slightly
// shorter one is filled with zeros.
TEST(Mascarilla, PrefijoCerosYNumero) {
    struct Caso {
        const char *mascarilla;
        qint64 numero;
        const char *esperado;
    };
    const Caso casos[] = {
        {"FAC-######", 123, "FAC-000123"},
        {"######", 123, "000123"},
        {"FAC-######", 12345678, "FAC-12345678"},
        {"", 7, "7"},
        {"C-####", 12345, "C-12345"},
        {"C-####", 1234, "C-1234"},
        {"SIN", 7, "SIN7"},
        {"#", 5, "5"},
        {"X-########################", 1, "X-1"},
        {"X-#####################", 1, "X-000000000000000000001"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(s(aplicarMascarilla(QString::fromUtf8(c.mascarilla), c.numero)), c.esperado) << c.mascarilla;
}

// Without the second argument ProximoNumero only computes Numero + Inc; with true it also stores
// the result. That is why the first two calls for document 4 both return 101.
TEST_P(Numeracion_, ProximoNumeroPreviewNoGuardaYGrabarSumaElPaso) {
    documento(4, 100, 1);
    EXPECT_EQ(tdm.ProximoNumero(4), 101);
    EXPECT_EQ(numeroGuardado(4), 100);
    EXPECT_EQ(tdm.ProximoNumero(4, true), 101);
    EXPECT_EQ(numeroGuardado(4), 101);

    // With a step of 5 the stored number goes 100, 105, 110, and the final preview shows 115
    // without storing it.
    documento(6, 100, 5);
    EXPECT_EQ(tdm.ProximoNumero(6, true), 105);
    EXPECT_EQ(tdm.ProximoNumero(6, true), 110);
    EXPECT_EQ(tdm.ProximoNumero(6), 115);

    // A save that rolls back gives its number back.
    {
        // The transaction is never confirmed, so leaving the block rolls it back. The stored
        // number returns to 101 and the next call gives 102 again.
        db::Transaccion t(vm());
        EXPECT_EQ(tdm.ProximoNumero(4, true), 102);
    }
    EXPECT_EQ(tdm.ProximoNumero(4, true), 102);
}

// A preview for a type without a row may return 0, but a saving call must throw: a number that
// cannot be stored would be handed out again to the next document.
TEST_P(Numeracion_, TipoSinFilaLeeCeroYNoEntregaNumeroQueNoSeGuarda) {
    EXPECT_EQ(tdm.ProximoNumero(100), 0);
    try {
        tdm.ProximoNumero(100, true);
        FAIL() << "se esperaba el rechazo";
    } catch (const db::ErrorBaseDatos &e) {
        EXPECT_EQ(s(e.mensaje()), "No existe la numeración del documento 100 en la sucursal 1.");
    }
    EXPECT_EQ(tdm.NombreDocumento(100), QString());
    EXPECT_FALSE(tdm.DocumentoBloqueaContado(100));
    EXPECT_FALSE(tdm.DocumentoBloqueaCredito(100));
    // Without a row the answers fall back to defaults: nothing is blocked, yet the type does count
    // as issuing an NCF.
    EXPECT_TRUE(tdm.DocumentoEmiteNCF(100));
    EXPECT_FALSE(tdm.qrDocumento(100));
}

TEST_P(Numeracion_, MascarillaYDatosDelTipoSeLeenDeSuFila) {
    // The next number is 122 + 1 = 123, padded to the six places of the mask. Document 6 has no
    // mask, so its number comes out bare.
    documento(4, 122, 1, QStringLiteral("FAC-######"));
    EXPECT_EQ(s(tdm.AplicarMascarilla(4, tdm.ProximoNumero(4))), "FAC-000123");
    EXPECT_EQ(s(tdm.AplicarMascarilla(6, 7)), "7");

    vm().ejecutar(QStringLiteral("UPDATE Documentos SET BloquearCredito = 1 WHERE IdDocumento = 27"));
    const auto d = tdm.qrDocumento(27);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->IdDocumento, 27);
    EXPECT_EQ(s(d->DocumentoNombre), "Punto de Venta");
    EXPECT_EQ(s(d->DocumentoNC), "Punto Vta.");
    EXPECT_EQ(d->Inc, 1);
    EXPECT_EQ(d->Numero, 0);
    EXPECT_EQ(s(tdm.NombreDocumento(27)), "Punto de Venta");
    EXPECT_FALSE(tdm.DocumentoBloqueaContado(27));
    EXPECT_TRUE(tdm.DocumentoBloqueaCredito(27));
}

TEST_P(Numeracion_, EmiteNCFSeRespondePorSucursalDeLaSesion) {
    vm().ejecutar(QStringLiteral("INSERT INTO Sucursales (IdCompania, IdSucursal, SucursalNombre, IdMoneda) "
                                 "VALUES (1, 2, 'Segunda', 'RD')"));
    // The new branch needs its own document rows, because the setting is stored per branch. Only
    // document 4 of branch 2 is then switched off.
    db::sembrarDocumentosSucursal(vm(), 1, 2);
    vm().ejecutar(QStringLiteral("UPDATE Documentos SET NoEmiteNCF = 1 WHERE IdSucursal = 2 AND IdDocumento = 4"));
    EXPECT_TRUE(tdm.DocumentoEmiteNCF(4));
    // Nothing but the session's branch changes here, and the answer for document 4 flips with it.
    tdm.Sesion.IdSucursal = 2;
    EXPECT_FALSE(tdm.DocumentoEmiteNCF(4));
    EXPECT_TRUE(tdm.DocumentoEmiteNCF(6));
}

TEST_P(Numeracion_, NCFComponeSerieSucursalPuntoUsuarioTipoYSecuencia) {
    rango(1, 1000, 56, 10);
    // The parts are A, 01, 001, 001, the type 01 and the sequence 56 + 1 padded to eight digits.
    // With 944 numbers left against a minimum of 10, no notice is given.
    EXPECT_EQ(s(tdm.GenerarNCF(QStringLiteral("01"))), "A010010010100000057");
    EXPECT_TRUE(mensajes.mostrados.empty());
    EXPECT_EQ(filaRango(), (std::vector<qint64>{1, 1000, 57, 0, 0}));
}

TEST_P(Numeracion_, AvisoDelMinimoSeMuestraAlTerminarLaTransaccion) {
    // 1000 - 990 leaves exactly the minimum of 10, so this also shows that the notice appears when
    // the count equals the minimum.
    rango(1, 1000, 990, 10);
    {
        db::Transaccion t(vm());
        const QString ncf = tdm.GenerarNCF(QStringLiteral("01"));
        EXPECT_TRUE(ncf.endsWith(QStringLiteral("00000991"))) << s(ncf);
        // A message box would keep the counter rows locked until someone closed it, so the notice
        // has to wait until the transaction has been confirmed.
        EXPECT_TRUE(mensajes.mostrados.empty()) << "no box while the counters are held";
        t.confirmar();
    }
    ASSERT_EQ(mensajes.mostrados.size(), 1u);
    EXPECT_EQ(mensajes.mostrados[0].texto, avisoDiez);
    EXPECT_EQ(mensajes.mostrados[0].tipo, TipoMensaje::Informacion);
    EXPECT_EQ(mensajes.mostrados[0].botones, QMessageBox::StandardButtons(QMessageBox::Ok));

    // Outside a transaction the notice follows at once; above the minimum there is none.
    mensajes.mostrados.clear();
    // Numero is now 991, so the count shown is 1000 - 991 = 9.
    EXPECT_TRUE(tdm.GenerarNCF(QStringLiteral("01")).endsWith(QStringLiteral("00000992")));
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Aviso: Solo le quedan 9 número(s) del comprobante 01. "
                                                            "Contacte a la DGII y incremente la secuencia.")});
}

TEST_P(Numeracion_, RangoAgotadoPasaAlProximoRango) {
    // The current range is used up, so the next one moves into Desde and Hasta and its two columns
    // return to 0. Numero starts from 5001 and is raised before use, which makes 5002 the first
    // number issued. The notice still counts the old range: 1000 - 1000 = 0.
    rango(1, 1000, 1000, 10, 5001, 6000);
    EXPECT_TRUE(tdm.GenerarNCF(QStringLiteral("01")).endsWith(QStringLiteral("00005002")));
    EXPECT_EQ(filaRango(), (std::vector<qint64>{5001, 6000, 5002, 0, 0}));
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Aviso: Solo le quedan 0 número(s) del comprobante 01. "
                                                            "Contacte a la DGII y incremente la secuencia.")});
    EXPECT_TRUE(tdm.GenerarNCF(QStringLiteral("01")).endsWith(QStringLiteral("00005003")));
}

// Each case names one column that is set to NULL after the insert, so the figure given for that
// column is only a placeholder. A NULL Numero counts as 0, a NULL Minimo turns the notice off, and
// a NULL Hasta makes the range count as finished, so the next one is taken.
TEST_P(Numeracion_, ValoresNulosDelRango) {
    struct Caso {
        const char *nula; // the column left NULL
        qint64 hasta, numero, minimo, proximoDesde, proximoHasta;
        const char *secuencia;
        std::vector<qint64> fila; // Desde, Hasta, Numero, ProximoDesde, ProximoHasta afterwards
        const char *aviso;
    };
    const Caso casos[] = {
        // A range never used counts from 0, for the number and for the warning.
        {"Numero", 1000, 0, 10, 0, 0, "00000001", {1, 1000, 1, 0, 0}, ""},
        {"Numero",
         5,
         0,
         10,
         0,
         0,
         "00000001",
         {1, 5, 1, 0, 0},
         "Aviso: Solo le quedan 5 número(s) del comprobante 01. "
         "Contacte a la DGII y incremente la secuencia."},
        {"Numero",
         0,
         0,
         10,
         5001,
         6000,
         "00005002",
         {5001, 6000, 5002, 0, 0},
         "Aviso: Solo le quedan 0 número(s) del comprobante 01. Contacte a la DGII y incremente la secuencia."},
        // Without a minimum or a limit there is nothing to warn about.
        {"Minimo", 1000, 1000, 0, 5001, 6000, "00005002", {5001, 6000, 5002, 0, 0}, ""},
        {"Minimo", 1000, 999, 0, 0, 0, "00001000", {1, 1000, 1000, 0, 0}, ""},
        {"Hasta", 0, 5, 10, 5001, 6000, "00005002", {5001, 6000, 5002, 0, 0}, ""},
    };
    for (const Caso &c : casos) {
        // rango() only inserts, so the row of the previous case has to go first.
        vm().ejecutar(QStringLiteral("DELETE FROM ncf_Secuencias"));
        rango(1, c.hasta, c.numero, c.minimo, c.proximoDesde, c.proximoHasta);
        // The column name is a literal of this table of cases.
        vm().ejecutar(QStringLiteral("UPDATE ncf_Secuencias SET %1 = NULL").arg(QLatin1String(c.nula)));
        mensajes.mostrados.clear();
        const QString ncf = tdm.GenerarNCF(QStringLiteral("01"));
        EXPECT_EQ(s(ncf), std::string("A0100100101") + c.secuencia) << c.nula << " " << c.numero;
        EXPECT_EQ(filaRango(), c.fila) << c.nula << " " << c.numero;
        // An empty aviso means that no message at all is expected.
        EXPECT_EQ(mensajes.textos(), *c.aviso ? QStringList{QString::fromUtf8(c.aviso)} : QStringList())
            << c.nula << " " << c.numero;
    }
}

// The first case has no next range. In the second, 99999999 + 1 needs nine digits. In the third
// the overflow shows up only after moving to the next range, so that move must be undone as well.
TEST_P(Numeracion_, RangoSinSalidaSeRechazaSinTocarLaFila) {
    struct Caso {
        qint64 hasta, numero, proximoDesde, proximoHasta;
        const char *mensaje;
    };
    const Caso casos[] = {
        {1000, 1000, 0, 0,
         "Se agotaron los números del comprobante 01 y no hay una próxima secuencia.\r\nContacte a la DGII y registre "
         "la "
         "nueva secuencia."},
        {199999999, 99999999, 0, 0, "La secuencia del comprobante 01 excede los 8 dígitos del NCF."},
        {1000, 1000, 99999999, 100000100, "La secuencia del comprobante 01 excede los 8 dígitos del NCF."},
    };
    for (const Caso &c : casos) {
        vm().ejecutar(QStringLiteral("DELETE FROM ncf_Secuencias"));
        rango(1, c.hasta, c.numero, 0, c.proximoDesde, c.proximoHasta);
        // The flag is needed because a call that does not throw would skip the checks in the catch
        // block and pass unnoticed.
        bool rechazado = false;
        try {
            // Declared inside the try, so the exception destroys it and rolls back before the
            // catch block runs and before the row is read again.
            db::Transaccion t(vm());
            tdm.GenerarNCF(QStringLiteral("01"));
            t.confirmar();
        } catch (const db::ErrorBaseDatos &e) {
            rechazado = true;
            EXPECT_EQ(s(e.mensaje()), c.mensaje);
            EXPECT_EQ(e.mensajeServidor(), e.mensaje());
        }
        EXPECT_TRUE(rechazado) << c.numero;
        EXPECT_EQ(filaRango(), (std::vector<qint64>{1, c.hasta, c.numero, c.proximoDesde, c.proximoHasta}));
    }
}

TEST_P(Numeracion_, SinNCFCuandoElTipoOLaCompaniaOLaSucursalNoLoEmiten) {
    rango(1, 1000, 56, 10);
    EXPECT_EQ(tdm.GenerarNCF(QStringLiteral("00")), QString());
    tdm.Sesion.ncf_Activo = false;
    EXPECT_EQ(tdm.GenerarNCF(QStringLiteral("01")), QString());
    tdm.Sesion.ncf_Activo = true;
    tdm.Sesion.EmiteNCF = false;
    EXPECT_EQ(tdm.GenerarNCF(QStringLiteral("01")), QString());
    // None of the three refused calls used up a number: an empty NCF leaves the range at 56.
    EXPECT_EQ(filaRango()[2], 56);

    // A combination without a range fails the caller's save.
    tdm.Sesion.EmiteNCF = true;
    // Only this part of the series changes, from 001 to 002, so no range matches. Here the call
    // throws instead of returning an empty text, because the receipt is required but cannot be
    // numbered.
    tdm.Sesion.ncf_AICF = QStringLiteral("002");
    try {
        tdm.GenerarNCF(QStringLiteral("01"));
        FAIL() << "se esperaba el error";
    } catch (const db::ErrorBaseDatos &e) {
        EXPECT_EQ(s(e.mensaje()), "No existe una secuencia de comprobantes del tipo 01 para la serie A01001002.");
    }
}

// The rolled-back call would have caused the notice for 10 remaining numbers. Both the number and
// the notice must disappear, and 00000991 is then issued a second time.
TEST_P(Numeracion_, NCFDeUnaGrabacionDeshechaSeDevuelve) {
    rango(1, 1000, 990, 10);
    {
        db::Transaccion t(vm());
        EXPECT_TRUE(tdm.GenerarNCF(QStringLiteral("01")).endsWith(QStringLiteral("00000991")));
    }
    EXPECT_TRUE(mensajes.mostrados.empty());
    EXPECT_EQ(filaRango()[2], 990);
    EXPECT_TRUE(tdm.GenerarNCF(QStringLiteral("01")).endsWith(QStringLiteral("00000991")));
}

TEST_P(Numeracion_, IdsInternosSubenDeUnoPorColumna) {
    // Each kind of id has its own column in UltimosId, so taking two transaction ids does not move
    // the seller's counter.
    EXPECT_EQ(tdm.ProximoId(db::IdInterno::IdTransaccion), 1);
    EXPECT_EQ(tdm.ProximoId(db::IdInterno::IdTransaccion), 2);
    EXPECT_EQ(tdm.ProximoId(db::IdInterno::IdVendedor), 1);
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT IdTransaccion FROM UltimosId WHERE IdCompania = 1 AND IdSucursal = 1"))
                  .toInt(),
              2);
    // Blocks of several kinds in one take: each column raised by its own count, none by a count of 0.
    EXPECT_EQ(
        db::proximosIdsJuntos(
            vm(),
            {{db::IdInterno::IdTransaccion, 3}, {db::IdInterno::IdVendedor, 0}, {db::IdInterno::IdCxcTransaccion, 2}},
            1, 1),
        (std::vector<int>{3, 0, 1}));
    // The block call returned the first id of each block. Three transaction ids from 3 cover 3 to
    // 5, so 6 follows; two receivable ids from 1 cover 1 and 2, so 3 follows. The seller's count
    // of 0 returned 0 and left its next id at 2.
    EXPECT_EQ(tdm.ProximoId(db::IdInterno::IdTransaccion), 6);
    EXPECT_EQ(tdm.ProximoId(db::IdInterno::IdVendedor), 2);
    EXPECT_EQ(tdm.ProximoId(db::IdInterno::IdCxcTransaccion), 3);
    // Branch 9 has no row in UltimosId, and the call must fail instead of starting a new count.
    tdm.Sesion.IdSucursal = 9;
    try {
        tdm.ProximoId(db::IdInterno::IdTransaccion);
        FAIL() << "se esperaba el error";
    } catch (const db::ErrorBaseDatos &e) {
        EXPECT_EQ(s(e.mensaje()), "No existen los contadores (UltimosId) de la sucursal 9.");
    }
}

TEST_P(Numeracion_, FacturasSaldadasSoloMarcaLasAbiertas) {
    vm().ejecutar(QStringLiteral("INSERT INTO Sucursales (IdCompania, IdSucursal, SucursalNombre, IdMoneda) "
                                 "VALUES (1, 2, 'Segunda', 'RD')"));
    db::sembrarDocumentosSucursal(vm(), 1, 2);
    struct Caso {
        int sucursal, documento, id;
        const char *status, *monto, *pagado;
        const char *esperado;
    };
    // Document 4 is an invoice, 6 is not.
    const Caso casos[] = {
        {1, 4, 1, "A", "100.00", "100.00", "S"}, // settled
        {2, 4, 2, "A", "50.00", "50.00", "S"},   // other branch of the company
        {1, 4, 3, "A", "100.00", "99.99", "A"},  // balance left
        {1, 4, 4, "N", "0", "0", "N"},           // void: zero balance, stays void
        {1, 4, 5, "E", "10.00", "10.00", "E"},   // paid at the counter
        {1, 6, 6, "A", "10.00", "10.00", "A"},   // not an invoice type
    };
    // Stores each case as a document and a receivable sharing the same id, linked through
    // IdTransaccionLink, so both can be checked for the same mark.
    for (const Caso &c : casos) {
        const db::Parametros p{
            {"s", c.sucursal}, {"d", c.documento}, {"i", c.id}, {"st", QString::fromLatin1(c.status)}};
        vm().ejecutar(
            QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, Status) "
                           "VALUES (1, :s, :d, :i, :st)"),
            p);
        vm().ejecutar(
            QStringLiteral("INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdCxcTransaccion, IdDocumento, "
                           "IdTransaccionLink, Status, Monto, TotalPagado) VALUES (1, :s, :i, :d, :i2, :st, :m, :p)"),
            {{"s", c.sucursal},
             {"i", c.id},
             {"d", c.documento},
             {"i2", c.id},
             {"st", QString::fromLatin1(c.status)},
             {"m", *Dinero::desdeTexto(QLatin1String(c.monto))},
             {"p", *Dinero::desdeTexto(QLatin1String(c.pagado))}});
    }
    // A receivable without its document is left alone.
    vm().ejecutar(QStringLiteral("INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdCxcTransaccion, IdDocumento, "
                                 "IdTransaccionLink, Status, Monto, TotalPagado) VALUES (1, 1, 7, 4, 77, 'A', 5, 5)"));
    // Ordering by id keeps the statuses in the order of the cases, so each letter in the joined
    // text belongs to the case at that position.
    auto estados = [this](const char *tabla, const char *id) {
        QStringList r;
        QSqlQuery q = vm().ejecutar(
            QStringLiteral("SELECT Status FROM %1 ORDER BY %2").arg(QLatin1String(tabla), QLatin1String(id)));
        while (q.next())
            r << q.value(0).toString();
        return r;
    };

    // With the setting off the call must change nothing, including the rows that are fully paid.
    tdm.Sesion.BloquearFacturasSaldadas = false;
    tdm.MarcarFacturasSaldadas();
    EXPECT_EQ(estados("CxcTransacciones", "IdCxcTransaccion").join(u','), QStringLiteral("A,A,A,N,E,A,A"));

    tdm.Sesion.BloquearFacturasSaldadas = true;
    tdm.MarcarFacturasSaldadas();
    // Only open invoices with no balance become S, in either branch. The seventh receivable is
    // paid in full, 5 of 5, but keeps its A because transaction 77 does not exist.
    EXPECT_EQ(estados("CxcTransacciones", "IdCxcTransaccion").join(u','), QStringLiteral("S,S,A,N,E,A,A"));
    // The documents get the same marks as their receivables. There are six here, since the seventh
    // receivable has none.
    EXPECT_EQ(estados("Transacciones", "IdTransaccion").join(u','), QStringLiteral("S,S,A,N,E,A"));
}

VELMAR_EN_AMBOS_MOTORES(Numeracion_);
