/*
 * Drives the report explorer dialog over a small stored catalogue and checks how the window
 * registry lists that dialog. The two parameterised cases start from the rows the fixture writes,
 * build the dialog on tdm, find tree items by their text, and read the outcome from widgets,
 * recorded messages or the tables. MensajesDePrueba has to exist before the dialog acts, because
 * it answers the questions and takes over the run of the preview. The last case needs no database
 * and only queries a registry it fills itself.
 */
#include "TfmExploradorDeReportes.h"
#include "../core/ConDataModule.h"
#include "ArchivoDiseno.h"
#include "ConstructorDiseno.h"
#include "MensajesDePrueba.h"
#include "RegistroVentanas.h"
#include "TfmVistaPreliminar.h"
#include "VentanasReportes.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace velmar;

namespace {

class TfmExploradorDeReportes_ : public pruebas::ConDataModule {
protected:
    void SetUp() override {
        ConDataModule::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so without
        // this check the inserts below would still run.
        if (IsSkipped() || HasFatalFailure()) return;
        // Parent 0 puts "Ventas" at the root and "Diarios" inside it, so the report ends up two
        // levels deep.
        vm().ejecutar(QStringLiteral("INSERT INTO rb_folder (folder_id, folder_name, parent_id) VALUES "
                                     "(1, 'Ventas', 0), (2, 'Diarios', 1)"));
        const QByteArray lista = escribirDiseno(ConstructorDiseno(QStringLiteral("Monedas"))
                                                    .consulta(QStringLiteral("SELECT IdMoneda FROM Monedas "
                                                                             "WHERE IdCompania = :IdCompania"))
                                                    .detalle(5)
                                                    .campo(QStringLiteral("IdMoneda"), {0, 0, 20, 5})
                                                    .construir());
        vm().ejecutar(QStringLiteral("INSERT INTO rb_item (item_id, folder_id, item_name, item_type, template) "
                                     "VALUES (10, 2, 'Monedas', 1, :t)"),
                      {{"t", QVariant(lista)}});
    }
    // The search is recursive because the report sits below the top level; it returns null when
    // nothing matches, and the first match otherwise.
    QTreeWidgetItem *buscar(TfmExploradorDeReportes &v, const char *nombre) {
        const auto items = v.tvReportes->findItems(QString::fromUtf8(nombre), Qt::MatchExactly | Qt::MatchRecursive);
        return items.isEmpty() ? nullptr : items.front();
    }
};

TEST_P(TfmExploradorDeReportes_, DobleClicEnUnReporteLoMuestraEnLaVistaPreliminar) {
    pruebas::MensajesDePrueba mensajes;
    TfmExploradorDeReportes v(tdm);
    EXPECT_EQ(v.windowTitle(), "Explorador de Reportes");
    EXPECT_EQ(v.size(), QSize(600, 400));
    QTreeWidgetItem *item = buscar(v, "Monedas");
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->parent());
    EXPECT_EQ(item->parent()->text(0), "Diarios");
    EXPECT_EQ(item->parent()->parent()->text(0), "Ventas");

    QString estado;
    bool vista = false;
    // The callback receives the dialog in place of a user, copies the status text while the dialog
    // is at hand, and returns Rejected.
    mensajes.alEjecutar = [&](QDialog &d) {
        auto *p = qobject_cast<TfmVistaPreliminar *>(&d);
        vista = p != nullptr;
        if (p) estado = p->panelEstado->text();
        return int(QDialog::Rejected);
    };
    v.tvReportesDblClick(item);
    EXPECT_TRUE(vista);
    EXPECT_EQ(estado, "Explorador de Reportes");
    EXPECT_TRUE(mensajes.mostrados.empty());
}

TEST_P(TfmExploradorDeReportes_, SuprimirUnaCarpetaPreguntaAntesYLaQuitaConSuContenido) {
    pruebas::MensajesDePrueba mensajes;
    TfmExploradorDeReportes v(tdm);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    v.tvReportes->setCurrentItem(buscar(v, "Monedas"));
    EXPECT_FALSE(v.btnEliminar->isEnabled()) << "only folders are removed";
    v.tvReportes->setCurrentItem(buscar(v, "Ventas"));
    ASSERT_TRUE(v.btnEliminar->isEnabled());

    // No answer has been queued yet, so the folder has to survive this attempt.
    QTest::keyClick(&v, Qt::Key_Delete); // answered No
    EXPECT_TRUE(buscar(v, "Ventas"));
    mensajes.respuestas = {QMessageBox::Yes};
    QTest::mouseClick(v.btnEliminar, Qt::LeftButton);
    // Two equal texts show that the Delete key and the button each asked the same question once.
    EXPECT_EQ(mensajes.textos(),
              QStringList(2, QStringLiteral("¿Desea eliminar la carpeta \"Ventas\" con todo su contenido?")));
    EXPECT_EQ(v.tvReportes->topLevelItemCount(), 0);
    // Both seeded folders must be gone: the child "Diarios" goes with "Ventas", though only the
    // parent was chosen.
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM rb_folder")).toInt(), 0);
}

VELMAR_EN_AMBOS_MOTORES(TfmExploradorDeReportes_);

TEST(VentanasReportes, ElExploradorDeReportesSeAbrePorSuClaseComoDialogo) {
    RegistroVentanas r;
    registrarVentanasReportes(r);
    const Ventana *v = r.porClase(QStringLiteral("TfmExploradorDeReportes"));
    ASSERT_TRUE(v);
    EXPECT_TRUE(bool(v->crear));
    EXPECT_EQ(v->apertura, Apertura::Modal);
}

} // namespace
