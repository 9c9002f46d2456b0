// The company and branch windows on the real widgets over a complete database of each backend:
// a new company's id and defaults, the fiscal range grid and its refusals, the document rows every
// saved branch owns and the document sequences grid.
#include "TfmCompania.h"
#include "ComoPersona.h"
#include "ConDataModule.h"
#include "MensajesDePrueba.h"
#include "PaginasDeDatos.h"
#include "TfmMain.h"
#include "TfmRole.h"
#include "TfmSucursal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Fixture for the company and branch windows. Most tests build a window directly on the data
// module; those that depend on moving between windows or on real focus open it through a main
// window.
class VentanasCompania : public ConDataModule {
protected:
    void SetUp() override {
        ConDataModule::SetUp();
        // The base may have skipped or failed, and its return does not end this function, so the
        // session must not be touched in that case.
        if (IsSkipped() || HasFatalFailure()) return;
        // No login takes place here, so the role the windows work under is set by hand.
        tdm.Sesion.IdRol = 1;
    }
    int contar(const QString &sql) { return vm().valor(sql).toInt(); }
    // Lists every row, as F9 does in the search the window opens with.
    static void listar(TfmDatos &v) {
        // A search is started only if none is open. It is then applied with no criteria typed by
        // this helper, so nothing it does narrows the list.
        if (!v.BrlDbWhere.buscando()) v.dxBarBuscarClick();
        v.dxBarApplyWhereClick();
    }
    static void escribir(TfmDatos &v, const char *editor, const QString &texto) {
        auto *e = v.findChild<QLineEdit *>(QString::fromLatin1(editor));
        ASSERT_NE(e, nullptr) << editor;
        // The old text is selected first so that the typed text replaces it. Key presses are used
        // so that the editor reacts as it does to a user.
        e->selectAll();
        QTest::keyClicks(e, texto);
    }
    // Types `valores` into the row being edited or added, by column name.
    static void enFila(GrillaDetalle &g, const std::vector<std::pair<const char *, QVariant>> &valores) {
        // Taken once, before any value is written, so all the values land in the same row even if
        // the current cell moves meanwhile.
        const int fila = g.currentIndex().row();
        // The field's index in the data set is used as the model's column, so the grid's model
        // must keep its columns in field order.
        for (const auto &[columna, valor] : valores)
            ASSERT_TRUE(g.model()->setData(
                g.model()->index(fila, g.conjunto().indiceCampo(QString::fromLatin1(columna))), valor))
                << columna;
    }
    // Collects the messages the windows show, so that a test can check that there were none, or
    // which ones appeared.
    MensajesDePrueba mensajes;
};
VELMAR_EN_AMBOS_MOTORES(VentanasCompania);

} // namespace

TEST_P(VentanasCompania, UnaCompaniaNuevaTomaElSiguienteIdConSusValoresPorDefecto) {
    vm().ejecutar(QStringLiteral("INSERT INTO Companias (IdCompania, CompaniaNombre) VALUES (2, 'Dos')"));
    // Ids 2 and 5 leave a gap on purpose: the new company must get 6, one past the highest, and
    // not 3, the first free number.
    vm().ejecutar(QStringLiteral("INSERT INTO Companias (IdCompania, CompaniaNombre) VALUES (5, 'Cinco')"));
    TfmCompania v(tdm);
    v.show();
    EXPECT_EQ(v.windowTitle(), "Buscando Compañia");
    v.dxNuevoClick();
    EXPECT_EQ(v.windowTitle(), "Agregando Compañia");
    EXPECT_TRUE(v.findChild<QCheckBox *>("dxUsarTrans")->isChecked());
    escribir(v, "dxCompaniaNombre", QStringLiteral("Seis"));
    // Saving must raise no message, although only the name was typed: the remaining values have to
    // come from the defaults.
    ASSERT_TRUE(v.dxGrabarClick());
    EXPECT_TRUE(mensajes.mostrados.empty());
    const auto fila = vm().primeraFila(
        QStringLiteral("SELECT IdCompania, UsarTrans, CostoEnMonedaBase, UsarSecuenciaEnCaja, ReportesUsuario, "
                       "ReportesContrasena, RutaEmail, OrdenDeCompraEnCxc, Replicar, Publicar FROM Companias WHERE "
                       "CompaniaNombre = 'Seis'"));
    ASSERT_TRUE(fila);
    EXPECT_EQ(fila->value(0).toInt(), 6);
    // These positions are the flags that start switched on: UsarTrans, CostoEnMonedaBase,
    // UsarSecuenciaEnCaja, Replicar and Publicar. OrdenDeCompraEnCxc, at 7, is checked apart
    // because it starts at 0.
    for (int i : {1, 2, 3, 8, 9})
        EXPECT_EQ(fila->value(i).toInt(), 1) << i;
    EXPECT_EQ(fila->value(4).toString(), "sa");
    EXPECT_EQ(fila->value(5).toString(), "tulsa");
    EXPECT_EQ(fila->value(6).toString(), "C:");
    EXPECT_EQ(fila->value(7).toInt(), 0);

    // A currency added meanwhile is offered when the box drops down; the shown one stays.
    auto *moneda = v.findChild<QComboBox *>("dxIdMoneda");
    const int monedas = moneda->count();
    vm().ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre) VALUES (1, 'US', 'Dolar')"));
    v.dxEditarClick();
    // A currency is chosen before the list drops down, so the checks below can tell whether
    // reloading the list loses the choice.
    v.qrDatos->setValor(QStringLiteral("IdMoneda"), QStringLiteral("RD"));
    moneda->showPopup();
    moneda->hidePopup();
    EXPECT_EQ(moneda->count(), monedas + 1);
    EXPECT_EQ(moneda->currentText(), "Peso Dominicano");
}

TEST_P(VentanasCompania, LosRangosFiscalesSeGrabanSeRechazanSiSeCruzanYSeBorranSinPreguntar) {
    TfmCompania v(tdm);
    v.show();
    auto agregar = [&](const char *aicf, qint64 desde, qint64 hasta) {
        // In this grid the first button adds a row; in the branch window's documents grid the same
        // member starts an edit.
        v.btSecuencias->primero->click();
        // Everything but AICF and the limits is fixed, so those alone decide whether two ranges
        // clash.
        enFila(*v.dxSecuencias, {{"Serie", "A"},
                                 {"DN", "01"},
                                 {"PECF", "001"},
                                 {"AICF", aicf},
                                 {"TipoCF", "01"},
                                 {"Desde", QString::number(desde)},
                                 {"Hasta", QString::number(hasta)}});
        v.btSecuencias->grabar->click();
    };
    EXPECT_TRUE(v.btSecuencias->primero->isEnabled());
    // There is no range yet, so there is nothing to delete, while adding is already possible.
    EXPECT_FALSE(v.btSecuencias->borrar->isEnabled());
    agregar("001", 1, 1000);
    EXPECT_TRUE(mensajes.mostrados.empty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM ncf_Secuencias WHERE IdCompania = 1 AND Hasta = 1000")), 1);
    // Typing into a stored range edits it; its own old limits do not count against it.
    auto *m = v.dxSecuencias->model();
    ASSERT_TRUE(m->setData(m->index(0, v.qrSecuencias->indiceCampo(QStringLiteral("Hasta"))), QStringLiteral("2000")));
    EXPECT_TRUE(v.qrSecuencias->editando());
    EXPECT_TRUE(v.btSecuencias->grabar->isEnabled());
    // The range grows from 1-1000 to 1-2000. Compared with its own stored row it would overlap, so
    // the check has to leave that row out.
    v.btSecuencias->grabar->click();
    EXPECT_TRUE(mensajes.mostrados.empty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(contar(QStringLiteral("SELECT Hasta FROM ncf_Secuencias WHERE IdCompania = 1")), 2000);

    struct Caso {
        const char *aicf;
        qint64 desde, hasta;
        const char *mensaje;
    };
    // The first case shares 1500 to 2000 with the stored range 1-2000 of the same AICF. The second
    // uses another AICF, so it crosses nothing and only its reversed limits can refuse it.
    const Caso casos[] = {
        {"001", 1500, 2500, "Este rango se cruza con otro rango del mismo tipo de comprobante; un NCF se repetiría."},
        {"002", 2000, 1999, "El valor \"Desde\" no puede ser mayor que \"Hasta\"."},
    };
    for (const Caso &c : casos) {
        // Cleared on each pass, so that the single message expected below belongs to this case.
        mensajes.mostrados.clear();
        agregar(c.aicf, c.desde, c.hasta);
        ASSERT_EQ(mensajes.mostrados.size(), 1u);
        EXPECT_EQ(mensajes.mostrados[0].texto, QString::fromUtf8(c.mensaje));
        EXPECT_EQ(mensajes.mostrados[0].tipo, TipoMensaje::Advertencia);
        // The row stays as typed, to be corrected or cancelled.
        EXPECT_TRUE(v.qrSecuencias->editando());
        // Drops the refused row, so the next case starts from a new one and the table still holds
        // one range afterwards.
        v.btSecuencias->cancelar->click();
    }
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM ncf_Secuencias")), 1);
    // Another user part (AICF) makes other fiscal numbers: the same limits are accepted.
    mensajes.mostrados.clear();
    agregar("002", 1500, 2500);
    EXPECT_TRUE(mensajes.mostrados.empty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM ncf_Secuencias")), 2);

    mensajes.mostrados.clear();
    // No reply is queued, because deleting a range must not ask. The count falls from 2 to 1, so
    // just one row goes.
    v.btSecuencias->borrar->click();
    EXPECT_TRUE(mensajes.mostrados.empty());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM ncf_Secuencias")), 1);
}

TEST_P(VentanasCompania, CadaSucursalGrabadaTieneSusDocumentosYSuFilaDeIds) {
    TfmSucursal v(tdm);
    v.show();
    v.dxNuevoClick();
    EXPECT_TRUE(v.findChild<QCheckBox *>("dxCompartirCxp")->isChecked());
    escribir(v, "dxSucursalNombre", QStringLiteral("Norte"));
    ASSERT_TRUE(v.dxGrabarClick());
    EXPECT_TRUE(mensajes.mostrados.empty()) << mensajes.textos().join(u'|').toStdString();
    // Branch 1 is already in the database, so the new one gets 2, and the counts below look for
    // that id.
    EXPECT_EQ(v.qrDatos->valor(QStringLiteral("IdSucursal")).toInt(), 2);
    const QString documentos =
        QStringLiteral("SELECT COUNT(*) FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 2");
    const QString ids = QStringLiteral("SELECT COUNT(*) FROM UltimosId WHERE IdCompania = 1 AND IdSucursal = 2");
    // Saving a branch also creates its 25 document rows and one row of last ids. The grid must
    // show them at once, without a new search.
    EXPECT_EQ(contar(documentos), 25);
    EXPECT_EQ(contar(ids), 1);
    EXPECT_EQ(v.dxDocumentos->model()->rowCount(), 25);

    // Saved again: nothing new.
    v.dxEditarClick();
    // The save creates only what is missing; if it inserted blindly, the counts would double or
    // the keys would collide.
    ASSERT_TRUE(v.dxGrabarClick());
    EXPECT_EQ(contar(documentos), 25);
    EXPECT_EQ(contar(ids), 1);

    // A branch from before, without its rows, gets them on its next save.
    vm().ejecutar(
        QStringLiteral("INSERT INTO Sucursales (IdCompania, IdSucursal, SucursalNombre) VALUES (1, 7, 'Vieja')"));
    listar(v);
    // The list now holds several branches, so the window has to be moved to the old one before its
    // grid is read.
    ASSERT_TRUE(
        v.qrDatos->localizar(v.qrDatos->indiceCampo(QStringLiteral("SucursalNombre")), QStringLiteral("Vieja")));
    // This branch was inserted straight into its table, not saved by the window, so nothing has
    // created its documents yet.
    EXPECT_EQ(v.dxDocumentos->model()->rowCount(), 0);
    v.dxEditarClick();
    ASSERT_TRUE(v.dxGrabarClick());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Documentos WHERE IdSucursal = 7")), 25);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM UltimosId WHERE IdSucursal = 7")), 1);
    EXPECT_EQ(v.dxDocumentos->model()->rowCount(), 25);
}

TEST_P(VentanasCompania, LasSecuenciasSeEditanConEditarYGrabarYElNombreNoSeToca) {
    TfmSucursal v(tdm);
    v.show();
    listar(v);
    GrillaDetalle &g = *v.dxDocumentos;
    ASSERT_EQ(g.model()->rowCount(), 25);
    // Saving stays disabled until a row is being edited, which the first button starts below.
    EXPECT_FALSE(v.btDocumentos->grabar->isEnabled());
    const int fila = 0; // "Factura", first by key
    g.selectRow(fila);
    v.btDocumentos->primero->click();
    ASSERT_TRUE(v.qrDocumentos->editando());
    const int nombre = v.qrDocumentos->indiceCampo(QStringLiteral("DocumentoNombre"));
    // The name cannot be edited even while the row is, so only the sequence's settings may change.
    EXPECT_FALSE(g.model()->flags(g.model()->index(fila, nombre)) & Qt::ItemIsEditable);
    enFila(g, {{"Mascarilla", "FACT-######"}, {"Inc", "2"}});
    // A tick box takes its value through the check state role, not through the text role that
    // enFila uses.
    ASSERT_TRUE(
        g.model()->setData(g.model()->index(fila, v.qrDocumentos->indiceCampo(QStringLiteral("BloquearContado"))),
                           Qt::Checked, Qt::CheckStateRole));
    v.btDocumentos->grabar->click();
    EXPECT_TRUE(mensajes.mostrados.empty()) << mensajes.textos().join(u'|').toStdString();
    // Read from the table by key, so this also proves that the grid's first row was document 4.
    // Inc was given as text and must come back as the number 2.
    const auto f = vm().primeraFila(QStringLiteral("SELECT Mascarilla, Inc, BloquearContado, DocumentoNombre FROM "
                                                   "Documentos WHERE IdSucursal = 1 AND IdDocumento = 4"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->value(0).toString(), "FACT-######");
    EXPECT_EQ(f->value(1).toInt(), 2);
    EXPECT_EQ(f->value(2).toInt(), 1);
    EXPECT_EQ(f->value(3).toString(), "Factura");
}

TEST_P(VentanasCompania, UnaSucursalNuevaSoloMuestraYTocaSusPropiasSecuencias) {
    // Only the branch window is registered, under the number 3 that AbrirVentana asks for below.
    RegistroVentanas registro;
    registro.registrar({3, QStringLiteral("TfmSucursal"), QStringLiteral("Sucursal"), Apertura::Hija,
                        [this](QWidget *duenio) -> QWidget * { return new TfmSucursal(tdm, duenio); }});
    TfmMain principal(registro);
    principal.show();
    // The keys and clicks that follow go to real widgets, so the main window must be active before
    // they are sent.
    ASSERT_TRUE(activar(principal));
    principal.AbrirVentana(3);
    auto *v = principal.findChild<TfmSucursal *>();
    ASSERT_NE(v, nullptr);
    const QString mascaraDe =
        QStringLiteral("SELECT COALESCE(Mascarilla, '') FROM Documentos WHERE IdSucursal = :s AND IdDocumento = 4");
    // Reads the mask of document 4 straight from the table for a given branch, so a change to the
    // wrong branch shows up even if the grid hides it.
    auto mascara = [&](int sucursal) { return vm().valor(mascaraDe, {{"s", sucursal}}).toString(); };
    const int columnaMascara = v->qrDocumentos->indiceCampo(QStringLiteral("Mascarilla"));
    GrillaDetalle &g = *v->dxDocumentos;
    // Types a mask into the first sequence through "Editar" and "Grabar".
    auto editarPrimera = [&](const QString &texto) {
        clicEnCelda(g, 0, columnaMascara);
        clic(v->btDocumentos->primero);
        escribirEnCelda(g, 0, columnaMascara, texto);
        clic(v->btDocumentos->grabar);
    };

    QTest::keyClick(v, Qt::Key_F9); // the opening search, applied: branch 1
    clicEnPestana(*v->pcPaginas, QStringLiteral("Secuencias"));
    ASSERT_EQ(g.model()->rowCount(), 25);

    QTest::keyClick(v, Qt::Key_Insert);
    ASSERT_EQ(v->windowTitle(), "Agregando Sucursal");
    // The new branch has not been saved and owns no rows, so the grid must not go on showing those
    // of branch 1.
    EXPECT_EQ(g.model()->rowCount(), 0);
    // With no row to edit, the same clicks and keys must neither start an edit nor reach branch 1,
    // whose mask is read just below.
    editarPrimera(QStringLiteral("X-####"));
    EXPECT_FALSE(v->qrDocumentos->editando());
    EXPECT_EQ(mascara(1), QString());

    // Left without saving, the branch shown before has its rows again.
    QTest::keyClick(v, Qt::Key_Escape);
    EXPECT_EQ(g.model()->rowCount(), 25);

    // Saved, the new branch shows and edits its own.
    QTest::keyClick(v, Qt::Key_Insert);
    clicEnPestana(*v->pcPaginas, QStringLiteral("Sucursal"));
    auto *nombre = v->findChild<QLineEdit *>(QStringLiteral("dxSucursalNombre"));
    clic(nombre);
    teclear(QStringLiteral("Norte"));
    // F9 depends on the mode: at the start it applied the search, and here, while adding, it
    // saves.
    QTest::keyClick(nombre, Qt::Key_F9);
    ASSERT_EQ(v->windowTitle(), "Consultando Sucursal") << mensajes.textos().join(u'|').toStdString();
    clicEnPestana(*v->pcPaginas, QStringLiteral("Secuencias"));
    ASSERT_EQ(g.model()->rowCount(), 25);
    editarPrimera(QStringLiteral("N-####"));
    EXPECT_TRUE(mensajes.mostrados.empty()) << mensajes.textos().join(u'|').toStdString();
    // The first row shown now belongs to branch 2, so the mask must be stored there while branch 1
    // keeps its own.
    EXPECT_EQ(mascara(2), "N-####");
    EXPECT_EQ(mascara(1), QString());
}

TEST_P(VentanasCompania, LasProvinciasSonLasDelPaisElegido) {
    vm().ejecutar(QStringLiteral("INSERT INTO Paises (IdPais, PaisNombre) VALUES (1, 'Dominicana')"));
    vm().ejecutar(QStringLiteral("INSERT INTO Paises (IdPais, PaisNombre) VALUES (2, 'Haiti')"));
    // Province ids start again in each country: id 1 is "Santo Domingo" in country 1 and "Ouest"
    // in country 2. A list that looked at the province id alone would mix them up.
    for (const char *e : {"(1, 1, 'Santo Domingo')", "(1, 2, 'Santiago')", "(2, 1, 'Ouest')"})
        vm().ejecutar(QStringLiteral("INSERT INTO Estados (IdPais, IdEstado, EstadoNombre) VALUES ") +
                      QString::fromLatin1(e));
    vm().ejecutar(QStringLiteral("UPDATE Sucursales SET IdPais = 2, IdEstado = 1 WHERE IdSucursal = 1"));
    TfmSucursal v(tdm);
    v.show();
    listar(v);
    auto *pais = v.findChild<QComboBox *>("dxIdPais");
    auto *estado = v.findChild<QComboBox *>("dxIdEstado");
    // Browsing: the provinces of the row's country.
    EXPECT_EQ(estado->count(), 1);
    EXPECT_EQ(estado->currentText(), "Ouest");
    // Editing: those of the country chosen.
    v.dxEditarClick();
    // Choosing an entry from code does not emit activated, which Qt reserves for the user, so the
    // signal is sent by hand with the index of the country.
    emit pais->activated(pais->findText(QStringLiteral("Dominicana")));
    EXPECT_EQ(v.qrDatos->valor(QStringLiteral("IdPais")).toInt(), 1);
    ASSERT_EQ(estado->count(), 2);
    // The list is in order of name: "Santiago" has id 2 but comes before "Santo Domingo", which
    // has id 1.
    EXPECT_EQ(estado->itemText(0), "Santiago");
    emit estado->activated(estado->findText(QStringLiteral("Santo Domingo")));
    ASSERT_TRUE(v.dxGrabarClick());
    // The stored id was 1 before the edit as well, for "Ouest", so it is the text checked next
    // that shows the province really changed.
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT IdEstado FROM Sucursales WHERE IdSucursal = 1")).toInt(), 1);
    EXPECT_EQ(estado->currentText(), "Santo Domingo");
}

TEST_P(VentanasCompania, AlVolverALaVentanaSusListasOfrecenLoAgregadoEnOtra) {
    RegistroVentanas registro;
    registro.registrar({3, QStringLiteral("TfmSucursal"), QStringLiteral("Sucursal"), Apertura::Hija,
                        [this](QWidget *duenio) -> QWidget * { return new TfmSucursal(tdm, duenio); }});
    // A second window is needed only so that the focus can leave the branch window and come back
    // to it.
    registro.registrar({8, QStringLiteral("TfmRole"), QStringLiteral("Rol"), Apertura::Hija,
                        [this](QWidget *duenio) -> QWidget * { return new TfmRole(tdm, duenio); }});
    TfmMain principal(registro);
    principal.show();
    principal.AbrirVentana(3);
    auto *sucursal = principal.findChild<TfmSucursal *>();
    ASSERT_NE(sucursal, nullptr);
    auto *moneda = sucursal->findChild<QComboBox *>("dxIdMoneda");
    const int monedas = moneda->count();
    principal.AbrirVentana(8);
    vm().ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre) VALUES (1, 'US', 'Dolar')"));
    // The other window is in front, so the list has not been read again yet. Only the return to
    // the branch window may add the new currency.
    EXPECT_EQ(moneda->count(), monedas);
    // The combo pointer belongs to the branch window opened first, so this call must bring that
    // window back and not build another.
    principal.AbrirVentana(3);
    EXPECT_EQ(moneda->count(), monedas + 1);
}

TEST_P(VentanasCompania, CadaCuentaOfreceLasDeSuTipoQueAceptanTransaccionesPorNumero) {
    vm().ejecutar(QStringLiteral("INSERT INTO Companias (IdCompania, CompaniaNombre) VALUES (2, 'Otra')"));
    // Only "Bancos" and "Clientes" fit the receivables list: 1100 does not accept transactions,
    // 4101 is of another type, and 1103 belongs to company 2.
    for (const char *c : {"(1, '1102', 'Bancos', 'Activo', 1)", "(1, '1101', 'Clientes', 'Activo', 1)",
                          "(1, '1100', 'Activos', 'Activo', 0)", "(1, '4101', 'Ventas', 'Ingreso', 1)",
                          "(2, '1103', 'Ajena', 'Activo', 1)"})
        vm().ejecutar(QStringLiteral("INSERT INTO cCuentas (IdCompania, IdCuenta, CuentaNombre, Tipo, DeTransaccion) "
                                     "VALUES ") +
                      QString::fromLatin1(c));
    TfmCompania v(tdm);
    v.show();
    auto textos = [&v](const char *editor) {
        QStringList r;
        auto *combo = v.findChild<QComboBox *>(QString::fromLatin1(editor));
        for (int i = 0; combo && i < combo->count(); ++i)
            r << combo->itemText(i);
        return r;
    };
    // The order is that of the account number: 1101 "Clientes" precedes 1102 "Bancos", though both
    // the insertion order and the alphabet would put "Bancos" first.
    EXPECT_EQ(textos("dxIdCuentaCxc"), (QStringList{"Clientes", "Bancos"}));
    EXPECT_EQ(textos("dxIdCuentaVta"), QStringList{"Ventas"});
    // None of the accounts inserted above has the type this list asks for, so it stays empty
    // instead of falling back to the others.
    EXPECT_TRUE(textos("dxIdCuentaCxp").isEmpty());
}
