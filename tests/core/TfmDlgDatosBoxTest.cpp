// "Enviar A" on the real widgets, inside the main window, on both backends.
#include "TfmDlgDatosBox.h"
#include "DialogoEnPrincipal.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Adds destinations around the pair under test, company 1 with contact "C1". Two rows match it;
// the one of "C2" and the one of company 2 must not show up in the combo.
class DatosBox : public DialogoEnPrincipal {
protected:
    void SetUp() override {
        DialogoEnPrincipal::SetUp();
        // The base may have skipped or failed, which does not end this method by itself.
        if (IsSkipped() || HasFatalFailure()) return;
        vm().ejecutar(QStringLiteral("INSERT INTO Companias (IdCompania, CompaniaNombre) VALUES (2, 'Otra')"));
        for (const auto &[cia, contacto, destino, datos] :
             {std::tuple{1, "C1", "Oficina", "Calle 1\nSanto Domingo"}, std::tuple{1, "C1", "Almacen", "Km 9"},
              std::tuple{1, "C2", "Casa", "de otro contacto"}, std::tuple{2, "C1", "Bodega", "de otra compañía"}})
            vm().ejecutar(QStringLiteral("INSERT INTO TDestinos (IdCompania, IdContacto, Destino, DatosBox) "
                                         "VALUES (:c, :k, :d, :b)"),
                          {{"c", cia},
                           {"k", QString::fromUtf8(contacto)},
                           {"d", QString::fromUtf8(destino)},
                           {"b", QString::fromUtf8(datos)}});
    }
    static QStringList lista(const QComboBox *c) {
        QStringList r;
        for (int i = 0; i < c->count(); ++i)
            r << c->itemText(i);
        return r;
    }
};

} // namespace

TEST_P(DatosBox, ElegirUnDestinoCopiaSusDatosYF5Cierra) {
    TfmDlgDatosBox d(tdm, principal.get());
    QStringList alAbrir, destinos;
    // Read before any key is sent, to catch the state at opening. The box shows the document's own
    // text and not the address stored for "Oficina", which is copied only when a destination is
    // picked.
    alMostrar([&](QDialog &) {
        alAbrir << d.cmbDestino->currentText() << d.txtDatosBox->toPlainText();
        destinos = lista(d.cmbDestino);
        clic(d.cmbDestino);
        pulsar(Qt::Key_Down);
        pulsar(Qt::Key_F5);
    });
    EXPECT_EQ(d.Mostrar(QStringLiteral("C1"), QStringLiteral("Oficina"), QStringLiteral("texto del documento")),
              QDialog::Accepted);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Enviar A"));
    EXPECT_EQ(alAbrir, (QStringList{"Oficina", "texto del documento"}));
    // Sorted by name, since "Oficina" was inserted first.
    EXPECT_EQ(destinos, (QStringList{"Almacen", "Oficina"}));
    EXPECT_EQ(d.cmbDestino->currentText(), QStringLiteral("Almacen"));
    EXPECT_EQ(d.txtDatosBox->toPlainText(), QStringLiteral("Km 9"));
    // The only button is the one that accepts; leaving without accepting goes through Esc.
    const auto botones = d.findChildren<QPushButton *>();
    ASSERT_EQ(botones.size(), 1);
    EXPECT_EQ(botones[0]->text(), QStringLiteral("Aceptar (F5)"));
}

TEST_P(DatosBox, CerrarloSinAceptarDejaLoEscritoParaElDocumento) {
    TfmDlgDatosBox d(tdm, principal.get());
    alMostrar([&](QDialog &) {
        reescribir(d.cmbDestino, QStringLiteral("Playa"));
        clic(d.txtDatosBox);
        // Moves the cursor behind the existing text, so the typing is appended: "Puerto" becomes
        // "Puerto y muelle".
        QTest::keyClick(d.txtDatosBox, Qt::Key_End, Qt::ControlModifier);
        teclear(QStringLiteral(" y muelle"));
        pulsar(Qt::Key_Escape);
    });
    EXPECT_EQ(d.Mostrar(QStringLiteral("C1"), QString(), QStringLiteral("Puerto")), QDialog::Rejected);
    // Rejected does not undo the input: the caller can still read both values after Esc.
    EXPECT_EQ(d.Destino(), QStringLiteral("Playa"));
    EXPECT_EQ(d.DatosBox(), QStringLiteral("Puerto y muelle"));
    // A destination typed by hand is used for this document but does not join the list.
    EXPECT_EQ(lista(d.cmbDestino), (QStringList{"Almacen", "Oficina"}));
}

VELMAR_EN_AMBOS_MOTORES(DatosBox);
