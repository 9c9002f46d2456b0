// "Impresiones" on the real widgets: copy rows of the branch's document types, added, edited,
// stored and deleted, with the buttons following the rows' state.
#include "TfmDlgImpresiones.h"
#include "ConDataModule.h"
#include "MensajesDePrueba.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Rows go into DocumentosImpresiones through plain SQL and are read back the same way, so what a
// test expects never rests on the dialog's own reading. The dialog loads its grids from the
// database, so a test inserts its rows before building it.
class DialogoImpresiones : public ConDataModule {
protected:
    void SetUp() override {
        ConDataModule::SetUp();
        // A skip or a fatal failure in the base SetUp still returns here, so the state is checked
        // before the session and the database are touched.
        if (IsSkipped() || HasFatalFailure()) return;
        tdm.Sesion.SucursalNombre = QStringLiteral("Santo Domingo");
        vm().ejecutar(QStringLiteral("INSERT INTO Sucursales (IdCompania, IdSucursal, SucursalNombre, IdMoneda) "
                                     "VALUES (1, 2, 'Segunda', 'RD')"));
    }
    // Inserts a copy row for company 1 whose name is fixed at 'Cliente'. A row added by the dialog
    // is called "Original", so the two kinds can be told apart in what filas() returns.
    void fila(int sucursal, int id, int documento, const char *ranura, int cantidad) {
        vm().ejecutar(QStringLiteral("INSERT INTO DocumentosImpresiones (IdCompania, IdSucursal, IdImpresion, "
                                     "IdDocumento, CopiaNombre, Impresora, Cantidad) VALUES (1, :s, :i, :d, "
                                     "'Cliente', :r, :c)"),
                      {{"s", sucursal}, {"i", id}, {"d", documento}, {"r", ranura}, {"c", cantidad}});
    }
    // Gives one text per stored row, such as "1/7 doc 6 Cliente Reportes x1" for branch 1, id 7.
    // There is no filter by branch, so a row written to the wrong one would show up too, and the
    // fixed order lets tests compare whole lists.
    QStringList filas() {
        QSqlQuery q = vm().ejecutar(
            QStringLiteral("SELECT IdSucursal, IdImpresion, IdDocumento, CopiaNombre, Impresora, Cantidad FROM "
                           "DocumentosImpresiones ORDER BY IdSucursal, IdImpresion"));
        QStringList r;
        while (q.next())
            r << QStringLiteral("%1/%2 doc %3 %4 %5 x%6")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toInt())
                     .arg(q.value(2).toInt())
                     .arg(q.value(3).toString(), q.value(4).toString())
                     .arg(q.value(5).toInt());
        return r;
    }
    // Finds the document by the id kept in Qt::UserRole of the first column, because the row
    // number depends on the branch's list. With an id that is not in the grid the current row
    // stays where it was.
    static void irADocumento(TfmDlgImpresiones &d, int idDocumento) {
        for (int i = 0; i < d.gridDocumentos->rowCount(); ++i)
            if (d.gridDocumentos->item(i, 0)->data(Qt::UserRole).toInt() == idDocumento)
                d.gridDocumentos->setCurrentCell(i, 0);
    }
    // Packs the four enabled states into one string so a single comparison covers them. "1000" is
    // an empty list at rest, "0110" a row being added or edited, "1001" a stored row that can be
    // deleted.
    static QString botones(const TfmDlgImpresiones &d) {
        QString r;
        for (const QPushButton *b : {d.sbAgregar, d.sbGrabar, d.sbCancelar, d.sbBorrar})
            r += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return r; // Agregar, Grabar, Cancelar, Borrar
    }
    static QString celdas(const TfmDlgImpresiones &d, int fila) {
        return QStringLiteral("%1 %2 %3")
            .arg(d.dxDBGrid2->item(fila, 0)->text(), d.dxDBGrid2->item(fila, 1)->text(),
                 d.dxDBGrid2->item(fila, 2)->text());
    }
    // Collects the messages raised during a test, which lets the tests require that adding and
    // deleting ask nothing.
    MensajesDePrueba mensajes;
};

TEST_P(DialogoImpresiones, NuevaFilaOriginalDocumentosUnoConElIdSiguiente) {
    fila(1, 7, 6, "Reportes", 1);
    // If ids were numbered across the whole table, this row would make the next one 21 instead of
    // 8.
    fila(2, 20, 4, "Documentos", 1); // another branch: its ids do not count
    TfmDlgImpresiones d(tdm);
    irADocumento(d, 4);
    ASSERT_EQ(d.dxDBGrid2->rowCount(), 0);
    EXPECT_EQ(botones(d), QStringLiteral("1000"));

    d.sbAgregar->click();
    ASSERT_EQ(d.dxDBGrid2->rowCount(), 1);
    EXPECT_EQ(celdas(d, 0), QStringLiteral("Original Documentos 1"));
    EXPECT_EQ(botones(d), QStringLiteral("0110"));
    d.sbGrabar->click();
    EXPECT_EQ(botones(d), QStringLiteral("1001"));
    // The highest id in branch 1 is 7 and belongs to document 6, yet the new row of document 4
    // gets 8: numbering runs through the branch, not through one document.
    EXPECT_EQ(filas(), (QStringList{QStringLiteral("1/7 doc 6 Cliente Reportes x1"),
                                    QStringLiteral("1/8 doc 4 Original Documentos x1"),
                                    QStringLiteral("2/20 doc 4 Cliente Documentos x1")}));
    EXPECT_TRUE(mensajes.mostrados.empty());
}

TEST_P(DialogoImpresiones, LaPrimeraFilaDeLaSucursalTomaElUno) {
    fila(2, 5, 4, "Documentos", 1);
    TfmDlgImpresiones d(tdm);
    irADocumento(d, 4);
    d.sbAgregar->click();
    d.sbGrabar->click();
    // Branch 1 sorts first, so first() is the new row. Its id is 1 although branch 2 already holds
    // a 5.
    EXPECT_EQ(filas().first(), QStringLiteral("1/1 doc 4 Original Documentos x1"));
}

TEST_P(DialogoImpresiones, CambiarDeDocumentoGrabaLaEdicionCancelarLaDescarta) {
    fila(1, 1, 4, "Documentos", 1);
    TfmDlgImpresiones d(tdm);
    irADocumento(d, 4);
    ASSERT_EQ(d.dxDBGrid2->rowCount(), 1);
    d.dxDBGrid2->item(0, 1)->setText(QStringLiteral("Impresora 1"));
    // Both cells change before anything is stored, so the later check on "Impresora 1 x2" proves
    // that the two edits are posted together.
    d.dxDBGrid2->item(0, 2)->setData(Qt::EditRole, 2);
    EXPECT_EQ(botones(d), QStringLiteral("0110"));
    irADocumento(d, 6); // moving posts the pending change
    EXPECT_EQ(d.dxDBGrid2->rowCount(), 0);
    EXPECT_EQ(filas(), QStringList{QStringLiteral("1/1 doc 4 Cliente Impresora 1 x2")});

    // Cancelling a row that was never stored takes it out of the grid again, which leaves document
    // 6 with none.
    d.sbAgregar->click();
    d.sbCancelar->click();
    EXPECT_EQ(d.dxDBGrid2->rowCount(), 0);
    irADocumento(d, 4);
    d.dxDBGrid2->item(0, 0)->setText(QStringLiteral("Cambiada"));
    d.sbCancelar->click();
    // Cancel goes back to the stored values, which by now are those posted by the move ("Impresora
    // 1", 2), not the "Documentos", 1 the test began with.
    EXPECT_EQ(celdas(d, 0), QStringLiteral("Cliente Impresora 1 2"));
    EXPECT_EQ(filas(), QStringList{QStringLiteral("1/1 doc 4 Cliente Impresora 1 x2")});
}

TEST_P(DialogoImpresiones, BorrarSinPreguntarYOkGuardaLoPendiente) {
    fila(1, 1, 4, "Documentos", 1);
    fila(1, 2, 4, "Impresora 1", 2);
    TfmDlgImpresiones d(tdm);
    irADocumento(d, 4);
    // Row 1 of the grid is id 2, the second copy by id, so the row left after deleting must be id
    // 1.
    d.dxDBGrid2->setCurrentCell(1, 0);
    d.sbBorrar->click();
    EXPECT_TRUE(mensajes.mostrados.empty());
    EXPECT_EQ(filas(), QStringList{QStringLiteral("1/1 doc 4 Cliente Documentos x1")});

    // OK keeps a row still being added rather than dropping it with the dialog.
    d.sbAgregar->click();
    // One row is left after the delete, so the added one sits at index 1. Only its name is typed;
    // printer and count keep the defaults of a new row.
    d.dxDBGrid2->item(1, 0)->setText(QStringLiteral("Copia"));
    d.bbOK->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // Id 2 is used again: it was freed by the delete, and the highest id left in the branch is 1.
    EXPECT_EQ(filas(), (QStringList{QStringLiteral("1/1 doc 4 Cliente Documentos x1"),
                                    QStringLiteral("1/2 doc 4 Copia Documentos x1")}));
}

TEST_P(DialogoImpresiones, MuestraLaSucursalYLosDocumentosDeLaSucursal) {
    TfmDlgImpresiones d(tdm);
    d.show();
    EXPECT_EQ(d.lblSucursal->text(), QStringLiteral("Santo Domingo"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Impresiones"));
    // The expected count is read from the table, so the test holds whatever number of document
    // types the seeded database carries.
    const int documentos =
        vm().valor(QStringLiteral("SELECT COUNT(*) FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1")).toInt();
    EXPECT_GT(documentos, 0);
    EXPECT_EQ(d.gridDocumentos->rowCount(), documentos);
    EXPECT_EQ(d.gridDocumentos->currentRow(), 0);
}

// Each workstation's own connection, all adding copies of the branch at once.
TEST_P(DialogoImpresiones, VariasEstacionesAlaVezNoRepitenElId) {
    // Four stations with 25 rows make 100 inserts competing for the next id of the same branch.
    constexpr int estaciones = 4, filasPorEstacion = 25;
    // The work runs on the connection handed to the lambda, not on the fixture's own. Failures
    // come back as a list, and the first one is printed if there are any.
    const auto errores = pruebas::enEstaciones(base(), estaciones, [&](int, db::Conexion &c) {
        CopiasDeImpresion copias(c, 1, 1);
        for (int i = 0; i < filasPorEstacion; ++i)
            copias.agregar({0, 4, QStringLiteral("Original"), QStringLiteral("Documentos"), 1});
    });
    ASSERT_TRUE(errores.empty()) << errores.front();
    // A repeated id would bring the distinct count below 100, and a skipped one would push the
    // maximum above it. With both at 100 the ids are exactly 1 to 100.
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(DISTINCT IdImpresion) FROM DocumentosImpresiones")).toInt(),
              estaciones * filasPorEstacion);
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT MAX(IdImpresion) FROM DocumentosImpresiones")).toInt(),
              estaciones * filasPorEstacion);
}

} // namespace

// TEST_P bodies run only for a suite that is instantiated, so without this line none of the tests
// above would be executed.
VELMAR_EN_AMBOS_MOTORES(DialogoImpresiones);
