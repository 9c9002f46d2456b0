/*
 * Checks what the data module records about transactions and printed documents, and which print
 * copies it lists for a document type. The fixture gives the session a user, screen and activity,
 * runs saves that commit or roll back, and reads TransLog back as lines of text. The counter in
 * UltimosId is read separately, because it shows whether the save itself survived, whatever was
 * logged about it.
 */
#include "ConDataModule.h"
#include "MensajesDePrueba.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace velmar;

namespace {
class Bitacora_ : public pruebas::ConDataModule {
protected:
    void SetUp() override {
        ConDataModule::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        tdm.Sesion.Usuario = QStringLiteral("Admin");
        // Both options must be on for rows to be logged; SinLasDosOpcionesNoSeRegistraNada turns
        // them off one at a time.
        tdm.Sesion.UsarTrans = true;
        tdm.Sesion.UsarTransLog = true;
        tdm.Pantalla = QStringLiteral("Facturacion");
        tdm.Actividad = QStringLiteral("Grabando");
    }
    // Joins the four columns of each row with spaces, so one list comparison checks the contents
    // and the number of rows together.
    QStringList registro() {
        QStringList r;
        QSqlQuery q = vm().ejecutar(QStringLiteral("SELECT Tipo, Usuario, Pantalla, Actividad FROM TransLog"));
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4")
                     .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
        return r;
    }
    // One save that writes a row and commits or not.
    void grabar(bool confirmar) {
        // Without confirmar() the transaction is undone when t goes out of scope, and the number
        // ProximoId took is given back.
        db::Transaccion t(vm());
        tdm.ProximoId(db::IdInterno::IdTransaccion);
        if (confirmar) t.confirmar();
    }
    pruebas::MensajesDePrueba mensajes;
};
} // namespace

// A committed save leaves a BeginTrans and a CommitTrans row. An undone one leaves only
// RollBackTrans: its BeginTrans row does not survive the rollback.
TEST_P(Bitacora_, ConfirmarDejaInicioYFinDeshacerSoloElDeshacer) {
    grabar(true);
    EXPECT_EQ(registro(), (QStringList{QStringLiteral("BeginTrans Admin Facturacion Grabando"),
                                       QStringLiteral("CommitTrans Admin Facturacion Grabando")}));
    // Emptied so that the next comparison sees only the rows of the second save.
    vm().ejecutar(QStringLiteral("DELETE FROM TransLog"));

    tdm.Actividad = QStringLiteral("Anulando");
    grabar(false);
    EXPECT_EQ(registro(), QStringList{QStringLiteral("RollBackTrans Admin Facturacion Anulando")});
    // The first save took the counter to 1; the second one's step to 2 was undone with it.
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT IdTransaccion FROM UltimosId")).toInt(), 1);
}

// A failure to write the log row for a commit must not surface as a failed save: confirmar() does
// not throw and the counter keeps its 1. The screen name is changed after the transaction has
// begun, so the BeginTrans row still carries Facturacion.
TEST_P(Bitacora_, UnRegistroDeConfirmacionQueFallaNoDesmienteLaGrabacion) {
    {
        db::Transaccion t(vm());
        tdm.ProximoId(db::IdInterno::IdTransaccion);
        tdm.Pantalla = QString(60, u'x'); // too long for TransLog: only the commit's row fails
        EXPECT_NO_THROW(t.confirmar());
    }
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT IdTransaccion FROM UltimosId")).toInt(), 1);
    EXPECT_EQ(registro(), QStringList{QStringLiteral("BeginTrans Admin Facturacion Grabando")});
}

TEST_P(Bitacora_, SinLasDosOpcionesNoSeRegistraNada) {
    // Each pass turns off one option and runs one committed and one undone save. Of the four saves
    // two commit, which is why the counter ends at 2.
    for (auto [trans, log] : {std::pair{true, false}, std::pair{false, true}}) {
        tdm.Sesion.UsarTrans = trans;
        tdm.Sesion.UsarTransLog = log;
        grabar(true);
        grabar(false);
    }
    EXPECT_TRUE(registro().isEmpty());
    // Every save still ran in its transaction: the two rolled back took nothing.
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT IdTransaccion FROM UltimosId")).toInt(), 2);
}

TEST_P(Bitacora_, ImpresoGuardaExactamenteLosValoresDados) {
    const QDateTime fecha(QDate(2024, 3, 31), QTime(14, 5, 6, 789));
    // The user given here differs from the session's Admin, so the check below shows that the
    // argument is stored and not the session's user. The date carries 789 milliseconds, which have
    // to come back as well.
    tdm.AgregarImpreso(1, 1, 4, 321, QStringLiteral("Cajera"), fecha);
    QSqlQuery q =
        vm().ejecutar(QStringLiteral("SELECT IdCompania, IdSucursal, IdDocumento, IdTransaccion, Usuario, Fecha "
                                     "FROM Impresos"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_EQ(q.value(2).toInt(), 4);
    EXPECT_EQ(q.value(3).toInt(), 321);
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("Cajera"));
    EXPECT_EQ(q.value(5).toDateTime(), fecha);
    // The call must add exactly one row.
    EXPECT_FALSE(q.next());
}

TEST_P(Bitacora_, CopiasDeImpresionDelTipoEnSuOrden) {
    struct Fila {
        int sucursal, id, documento;
        const char *copia, *impresora;
        int cantidad;
    };
    // Adds branch 2, to which the last of the copies below belongs.
    vm().ejecutar(QStringLiteral("INSERT INTO Sucursales (IdCompania, IdSucursal, SucursalNombre, IdMoneda) "
                                 "VALUES (1, 2, 'Segunda', 'RD')"));
    // Inserted out of order on purpose. For type 4 in branch 1 only ids 3 and 1 qualify: id 2 is
    // of type 27 and id 4 belongs to branch 2.
    const Fila filas[] = {
        {1, 3, 4, "Cliente", "Impresora 1", 2},
        {1, 1, 4, "Original", "Documentos", 1},
        {1, 2, 27, "Caja", "Reportes", 1},
        {2, 4, 4, "Otra", "Documentos", 1},
    };
    for (const Fila &f : filas)
        vm().ejecutar(
            QStringLiteral("INSERT INTO DocumentosImpresiones (IdCompania, IdSucursal, IdImpresion, IdDocumento, "
                           "CopiaNombre, Impresora, Cantidad) VALUES (1, :s, :i, :d, :c, :p, :n)"),
            {{"s", f.sucursal},
             {"i", f.id},
             {"d", f.documento},
             {"c", QLatin1String(f.copia)},
             {"p", QLatin1String(f.impresora)},
             {"n", f.cantidad}});
    // Only the document type is passed, yet branch 2's copy must stay out. The result is ordered
    // by IdImpresion, so id 1 comes before id 3 although it was inserted later.
    const auto copias = tdm.qrDImpresiones(4);
    ASSERT_EQ(copias.size(), 2u);
    EXPECT_EQ(copias[0].IdImpresion, 1);
    EXPECT_EQ(copias[0].IdDocumento, 4);
    EXPECT_EQ(copias[0].CopiaNombre, QStringLiteral("Original"));
    EXPECT_EQ(copias[0].Impresora, QStringLiteral("Documentos"));
    EXPECT_EQ(copias[0].Cantidad, 1);
    EXPECT_EQ(copias[1].IdImpresion, 3);
    EXPECT_EQ(copias[1].Impresora, QStringLiteral("Impresora 1"));
    EXPECT_EQ(copias[1].Cantidad, 2);
    // A type with no copies gives an empty list.
    EXPECT_TRUE(tdm.qrDImpresiones(6).empty());
}

VELMAR_EN_AMBOS_MOTORES(Bitacora_);
