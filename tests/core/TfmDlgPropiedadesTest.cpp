// "Propiedades" on the real widgets: the printers CUPS lists, the cash boxes, and OK writing the
// workstation's configuration file. Also the dispatcher's ids of the three settings dialogs.
#include "TfmDlgPropiedades.h"
#include "ArchivoIni.h"
#include "ConDataModule.h"
#include "ConfiguracionNoEscribible.h"
#include "Impresoras.h"
#include "MensajesDePrueba.h"
#include "RegistroVentanas.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Replaces the list of printers with a fixed one, so the tests do not depend on what is installed
// where they run, and points the configuration file to the test's program folder.
class DialogoPropiedades : public ConDataModule {
protected:
    void SetUp() override {
        ConDataModule::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The source is set for the whole process, not for one dialog, so TearDown has to take it
        // away again.
        plataforma::fijarFuenteImpresoras([] {
            return plataforma::ListaImpresoras{{QStringLiteral("Caja"), QStringLiteral("Oficina")},
                                               QStringLiteral("Oficina")};
        });
        tdm.CfgFile = programa.filePath(QStringLiteral("VelmarCfg"));
        tdm.ImpresoraDocumentos = QStringLiteral("Oficina");
        // "Retirada" is not among the two printers listed above: it plays a saved printer that has
        // since been removed.
        tdm.ImpresoraReportes = QStringLiteral("Retirada");
        tdm.ImpresoraImpresora1 = QStringLiteral("Caja");
        tdm.CajaF = QStringLiteral("C2");
        vm().ejecutar(QStringLiteral("INSERT INTO Sucursales (IdCompania, IdSucursal, SucursalNombre, IdMoneda) "
                                     "VALUES (1, 2, 'Segunda', 'RD')"));
        // C2 goes in before C1 to show that the combo sorts its boxes, and the C2 of branch 2
        // would appear as a second entry if the list were not limited to the session's branch.
        for (auto [sucursal, caja] : {std::pair{1, "C2"}, std::pair{1, "C1"}, std::pair{2, "C2"}})
            vm().ejecutar(QStringLiteral("INSERT INTO Cajas (IdCompania, IdSucursal, IdCaja) VALUES (1, :s, :c)"),
                          {{"s", sucursal}, {"c", caja}});
    }
    // Runs even when SetUp skipped or failed, so the next test never inherits the fixed list.
    void TearDown() override {
        plataforma::fijarFuenteImpresoras(nullptr);
        ConDataModule::TearDown();
    }
    // Loads the file again on each call, so it sees what is on disk and not what the data module
    // holds. The default "(ninguna)" tells a missing key from one stored empty.
    QString enArchivo(const char *seccion, const char *clave) {
        plataforma::ArchivoIni ini(tdm.CfgFile);
        EXPECT_TRUE(ini.cargar());
        return ini.leerTexto(QLatin1String(seccion), QLatin1String(clave), QStringLiteral("(ninguna)"));
    }
    static QStringList elementos(const QComboBox *c) {
        QStringList r;
        for (int i = 0; i < c->count(); ++i)
            r << c->itemText(i);
        return r;
    }
    MensajesDePrueba mensajes;
};

TEST_P(DialogoPropiedades, ListasConLaSeleccionActualSinSeleccionLoQueYaNoEsta) {
    TfmDlgPropiedades d(tdm);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Propiedades"));
    const QStringList pestanas{QStringLiteral("Impresoras"), QStringLiteral("Impresoras Adicionales"),
                               QStringLiteral("Caja")};
    for (int i = 0; i < pestanas.size(); ++i)
        EXPECT_EQ(d.pcPropiedades->tabText(i), pestanas[i]);
    for (const QComboBox *c : {d.cmbDocumentos, d.cmbReportes, d.cmbImpresora1, d.cmbImpresora2, d.cmbImpresora3})
        EXPECT_EQ(elementos(c), (QStringList{QStringLiteral("Caja"), QStringLiteral("Oficina")}));
    EXPECT_EQ(d.cmbDocumentos->currentText(), QStringLiteral("Oficina"));
    // The saved "Retirada" is not in the list, so nothing is selected; the dialog does not fall
    // back to another printer.
    EXPECT_EQ(d.cmbReportes->currentIndex(), -1);
    EXPECT_EQ(d.cmbImpresora1->currentText(), QStringLiteral("Caja"));
    EXPECT_EQ(d.cmbImpresora2->currentIndex(), -1);
    EXPECT_EQ(elementos(d.cmbCaja), (QStringList{QStringLiteral("C1"), QStringLiteral("C2")}));
    EXPECT_EQ(d.cmbCaja->currentText(), QStringLiteral("C2"));
}

TEST_P(DialogoPropiedades, OkEscribeElArchivoCancelNoCambiaNada) {
    // The user picks a third printer and another box, then presses OK or "Cancel".
    const auto responder = [this](bool ok) {
        // Takes the place of the modal loop: Editar builds the dialog, this makes the choices and
        // clicks. The flag is captured by value because the function outlives the call to
        // responder.
        mensajes.alEjecutar = [ok](QDialog &dialogo) {
            auto &d = static_cast<TfmDlgPropiedades &>(dialogo);
            d.cmbImpresora3->setCurrentText(QStringLiteral("Oficina"));
            d.cmbCaja->setCurrentText(QStringLiteral("C1"));
            (ok ? d.bbOK : d.bbCancel)->click();
            return d.result();
        };
    };
    responder(false);
    EXPECT_FALSE(TfmDlgPropiedades(tdm).Editar());
    EXPECT_TRUE(tdm.ImpresoraImpresora3.isEmpty());
    EXPECT_EQ(tdm.CajaF, QStringLiteral("C2"));
    // SetUp gave only a path, so a file existing here would mean that Cancel had written it.
    EXPECT_FALSE(QFile::exists(tdm.CfgFile));

    responder(true);
    EXPECT_TRUE(TfmDlgPropiedades(tdm).Editar());
    EXPECT_EQ(tdm.ImpresoraImpresora3, QStringLiteral("Oficina"));
    EXPECT_EQ(tdm.ImpresoraReportes, QString()); // no longer installed: stored empty
    EXPECT_EQ(tdm.CajaF, QStringLiteral("C1"));
    EXPECT_EQ(enArchivo("Impresoras", "ImpresoraDocumentos"), QStringLiteral("Oficina"));
    // Empty and not "(ninguna)": the key is written with no value, which clears the removed
    // printer instead of leaving its old name.
    EXPECT_EQ(enArchivo("Impresoras", "ImpresoraReportes"), QString());
    EXPECT_EQ(enArchivo("Impresoras", "ImpresoraImpresora1"), QStringLiteral("Caja"));
    EXPECT_EQ(enArchivo("Impresoras", "ImpresoraImpresora3"), QStringLiteral("Oficina"));
    EXPECT_EQ(enArchivo("Caja", "Caja"), QStringLiteral("C1"));
    EXPECT_TRUE(mensajes.mostrados.empty());
}

TEST_P(DialogoPropiedades, UnArchivoQueNoSePuedeEscribirSeAvisaYElDialogoSigue) {
    // The path names a folder, so opening it as a file to write must fail.
    tdm.CfgFile = programa.filePath(QStringLiteral("carpeta"));
    ASSERT_TRUE(QDir(programa.path()).mkdir(QStringLiteral("carpeta")));
    TfmDlgPropiedades d(tdm);
    d.bbOK->click();
    // The dialog stays unaccepted after the failure, so the user can try again or cancel.
    EXPECT_NE(d.result(), QDialog::Accepted);
    ASSERT_EQ(mensajes.mostrados.size(), 1u);
    EXPECT_EQ(mensajes.mostrados[0].texto, QStringLiteral("No fue posible guardar las propiedades para esta "
                                                          "aplicación.\r\nComuniquese con su administrador.\r\n"));
}

TEST_P(DialogoPropiedades, SiElArchivoNoSeEscribeCancelDejaLaSesionComoEstaba) {
    tdm.CfgFile = configuracionNoEscribible(programa);
    // At a point of sale the session carries a cash box of its own, so this too must be unchanged
    // after the failed OK, as the last check shows.
    tdm.Sesion.EsPuntoDeVenta = true;
    tdm.Sesion.IdCaja = QStringLiteral("C2");
    TfmDlgPropiedades d(tdm);
    d.show();
    // The tab is brought forward first because the combo is typed into as a person would, on a
    // visible page.
    d.pcPropiedades->setCurrentIndex(1);
    // Typing the name makes the combo select that entry; the check below confirms it before OK is
    // tried.
    QTest::keyClicks(d.cmbImpresora3, QStringLiteral("Oficina"));
    ASSERT_EQ(d.cmbImpresora3->currentText(), QStringLiteral("Oficina"));
    d.pcPropiedades->setCurrentIndex(2);
    QTest::keyClicks(d.cmbCaja, QStringLiteral("C1"));
    ASSERT_EQ(d.cmbCaja->currentText(), QStringLiteral("C1"));
    EXPECT_EQ(okYCancelSinArchivo(d, mensajes), QStringList{noSeGuardo});
    EXPECT_EQ(tdm.ImpresoraImpresora3, QString());
    // A successful OK would have stored this one empty, as in the earlier test. Still finding
    // "Retirada" shows that the values were put back after the write failed.
    EXPECT_EQ(tdm.ImpresoraReportes, QStringLiteral("Retirada"));
    EXPECT_EQ(tdm.CajaF, QStringLiteral("C2"));
    EXPECT_EQ(tdm.Sesion.IdCaja, QStringLiteral("C2"));
}

TEST_P(DialogoPropiedades, ElDespachadorAbreLosTresDialogosPorSuId) {
    RegistroVentanas registro;
    registrarVentanasNucleo(registro);
    for (auto [id, clase] : {std::pair{0, "TfmDlgPropiedades"}, std::pair{1, "TfmDlgImpresiones"},
                             std::pair{13, "TfmDlgColoresPorDocumento"}}) {
        // porId gives null for an unknown id, and a window without a crear function is registered
        // but cannot be built, so both are checked before the call.
        const Ventana *v = registro.porId(id);
        ASSERT_TRUE(v && v->crear);
        EXPECT_EQ(v->apertura, Apertura::Modal);
        // Created without a parent, so the unique_ptr is the sole owner.
        std::unique_ptr<QWidget> w(v->crear(nullptr));
        EXPECT_TRUE(qobject_cast<QDialog *>(w.get()));
        EXPECT_EQ(w->objectName(), QLatin1String(clase));
    }
}

} // namespace

// Needed for the TEST_P cases above to run at all.
VELMAR_EN_AMBOS_MOTORES(DialogoPropiedades);
