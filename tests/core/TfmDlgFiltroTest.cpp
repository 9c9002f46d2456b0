/*
 * Drives the document finder over three seeded transactions and checks which document it hands
 * back, how it lists them and when the parameters dialog offers the last list. No dialog waits for
 * a person: before Buscar or Mostrar a test stores a lambda in mensajes.alEjecutar, which acts on
 * the widgets and returns the result code. Finders from nuevoFiltro are shared through static
 * state and tdm.FiltroCreado, so TearDown releases them before the base fixture is taken down.
 */
#include "TfmDlgFiltro.h"
#include "ConDataModule.h"
#include "MensajesDePrueba.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace velmar;
using Tipo = BuscadorDocumentos::Tipo;

namespace {
class TfmDlgFiltro_ : public pruebas::ConDataModule {
protected:
    void SetUp() override {
        ConDataModule::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it must be
        // checked here before vm() is used.
        if (IsSkipped() || HasFatalFailure()) return;
        const char *nombres[] = {"Zoila", "Ana", "Beto"};
        // Ids are 10, 20, 30 for numbers 1, 2, 3, so a mix-up of ID and Numero shows; all three
        // rows share one date.
        for (int i = 1; i <= 3; ++i)
            vm().ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, "
                                         "IdTransaccion, Numero, Fecha, IdContacto, ContactoNombre) VALUES (1, 1, 4, "
                                         ":i, :n, :f, 'C', :c)"),
                          {{"i", i * 10}, {"n", i}, {"f", hoy}, {"c", QString::fromLatin1(nombres[i - 1])}});
    }
    void TearDown() override {
        TfmDlgFiltro::liberarCompartido(tdm);
        ConDataModule::TearDown();
    }
    // Whether the parameters dialog of `documento` offers the last list.
    bool ofreceUltimo(int documento) {
        TfmDlgEditarParam param(tdm);
        bool visible = false;
        mensajes.alEjecutar = [&](QDialog &) {
            // isHidden() reads the label's own flag, so the answer does not depend on its window
            // being on screen.
            visible = !param.lblUltFiltro->isHidden();
            return int(QDialog::Rejected);
        };
        param.Mostrar(documento);
        return visible;
    }
    TfmDlgFiltro *nuevoFiltro() { return TfmDlgFiltro::nuevoCompartido(tdm, nullptr); }

    QDate hoy = QDate(2024, 5, 2);
    pruebas::MensajesDePrueba mensajes;
};
VELMAR_EN_AMBOS_MOTORES(TfmDlgFiltro_);
} // namespace

TEST_P(TfmDlgFiltro_, UsarUltimoFiltroSoloParaElMismoTipoMientrasElBuscadorExiste) {
    EXPECT_FALSE(ofreceUltimo(4));
    TfmDlgFiltro *f = nuevoFiltro();
    mensajes.alEjecutar = [f](QDialog &) {
        f->bbOK->click();
        return f->result();
    };
    ASSERT_EQ(f->Buscar(Tipo::Transacciones, 4, hoy, hoy, true, {}), int(QDialog::Accepted));
    EXPECT_EQ(f->Numero, QStringLiteral("3")); // newest first, first row current
    EXPECT_EQ(f->ID, 30);
    EXPECT_TRUE(tdm.FiltroCreado);
    EXPECT_TRUE(ofreceUltimo(4));
    // The list was made for type 4, so type 27 must not be offered it.
    EXPECT_FALSE(ofreceUltimo(27));
    TfmDlgFiltro::liberarCompartido(tdm); // what closing any document window does
    EXPECT_FALSE(tdm.FiltroCreado);
    EXPECT_FALSE(ofreceUltimo(4));
}

TEST_P(TfmDlgFiltro_, ConFiltrarPorNombreSeBuscaPorNombreYOkDaElDocumento) {
    tdm.Sesion.Dlg_FiltrarPor = QStringLiteral("Nombre");
    TfmDlgFiltro *f = nuevoFiltro();
    // The name column keeps logical index 3 and only its visual place is the first, so model
    // indexes stay the same.
    EXPECT_EQ(f->gridBuscar->horizontalHeader()->logicalIndex(0), 3);
    mensajes.alEjecutar = [f](QDialog &) {
        QTest::keyClicks(f->txtBuscar, QStringLiteral("an"));
        f->bbOKClick();
        return f->result();
    };
    f->Buscar(Tipo::Transacciones, 4, hoy, hoy, true, {});
    // Of Zoila, Ana and Beto only Ana holds "an", matched without regard to case; her row is
    // number 2.
    EXPECT_EQ(f->Numero, QStringLiteral("2"));
    // "Filtrar" by name over every date; OK on an empty list gives no number.
    mensajes.alEjecutar = [f](QDialog &) {
        f->txtBuscar->setText(QStringLiteral("nadie"));
        f->sbFiltroClick();
        f->bbOKClick();
        return f->result();
    };
    f->Buscar(Tipo::Transacciones, 4, hoy, hoy, false, {});
    EXPECT_EQ(f->gridBuscar->model()->rowCount(), 0);
    EXPECT_TRUE(f->Numero.isEmpty());
}

TEST_P(TfmDlgFiltro_, ElTotalSeMuestraConMilesYDosDecimales) {
    vm().ejecutar(QStringLiteral("UPDATE Transacciones SET TotalGeneral = 1234567.5 WHERE IdTransaccion = 30"));
    TfmDlgFiltro *f = nuevoFiltro();
    QString total;
    mensajes.alEjecutar = [&](QDialog &) {
        // Row 0 is number 3 with id 30, the one just updated.
        total = f->gridBuscar->model()->index(0, 5).data().toString();
        return int(QDialog::Rejected);
    };
    f->Buscar(Tipo::Transacciones, 4, hoy, hoy, true, {});
    EXPECT_EQ(total, QStringLiteral("1,234,567.50"));
}

TEST_P(TfmDlgFiltro_, UnBuscadorPropioNoTocaLaMarcaDelCompartido) {
    nuevoFiltro();
    ASSERT_TRUE(tdm.FiltroCreado);
    // A window that looks for a document with a finder of its own, as the mass mailing does.
    { TfmDlgFiltro propio(tdm); }
    EXPECT_TRUE(tdm.FiltroCreado);
    EXPECT_FALSE(TfmDlgFiltro::fmDlgFiltro.isNull());
    TfmDlgFiltro::liberarCompartido(tdm);
    {
        // With no shared finder left, neither building nor destroying a private one may raise the
        // mark.
        TfmDlgFiltro propio(tdm);
        EXPECT_FALSE(tdm.FiltroCreado);
    }
    EXPECT_FALSE(tdm.FiltroCreado);
}
