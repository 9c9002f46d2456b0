#pragma once
// The base of the customer, salesperson and other-contact windows: a catalogue window over one
// contact table with the rules of its profile (defaults, checks before the save, automatic branch
// code taken in the save's transaction, "Código Asignado :" after it) and, for customers and other
// contacts, the hand-off of codes with the main window.
#include "Contactos.h"
#include "TfmCatalogo.h"

class QFormLayout;
class QPlainTextEdit;

namespace velmar {

class TfmContacto : public TfmCatalogo {
    Q_OBJECT
public:
    // How a save that took an automatic code ends.
    enum class Anuncio {
        Siempre,      // announced and handed back, also by "Grabar x"
        SalvoGrabarX, // "Grabar x" announces nothing and hands nothing back
        SinDevolver,  // announced, never handed back
    };

    TfmContacto(TDM &tdm, DescriptorCatalogo descriptor, const PerfilContacto &perfil, Anuncio anuncio,
                QWidget *padre = nullptr);

    bool dxGrabarClick() override;
    void dxBarButton1Click() override;
    void dxNuevoClick() override;
    void dxEditarClick() override;

    // The code the last save took (empty when it took none).
    const QString &CodigoAsignado() const { return codigoAsignado_; }
    QLineEdit *dxCodigo() const { return texto(QString::fromLatin1(perfil_.columnaCodigo)); }
    QLineEdit *dxNombre() const { return texto(QString::fromLatin1(perfil_.columnaNombre)); }

    // A page of the record placed before the list, holding these columns' editors (moved from
    // "Datos"); it stays while editing or adding.
    QFormLayout *pagina(const QString &titulo, const QStringList &columnas);
    // A multi-line editor bound to the row (Enter adds a line).
    QPlainTextEdit *memo(QFormLayout *forma, const QString &etiqueta, const QString &campo);

protected:
    // Serves AgregarAlAbrir and CodigoContacto of the main window.
    bool recibeEntrega = false;
    // The code editor stays disabled for the window's life once codes are automatic.
    bool codigoSiempreBloqueado = false;
    ReglasContacto reglas_;
    void showEvent(QShowEvent *evento) override;

private:
    void qrDatosBeforePost();
    void activada();
    void bloquearCodigo();

    const PerfilContacto &perfil_;
    Anuncio anuncio_;
    QString codigoAsignado_;
    bool conGrabarX_ = false;
    bool agregarServido_ = false;
    bool marcoSeguido_ = false;
};

// Look-up definitions shared by the three windows.
// `padres`: the list's parent columns; `camposPadre`: the row's fields holding them (the same
// names when empty).
ListaCatalogo listaDe(const char *campo, const char *tabla, const char *clave, const char *nombre, int vecina,
                      bool porCompania = true, QStringList padres = {}, QStringList camposPadre = {});
// The look-ups a customer and an other contact share: geography, categories, zones, terms, currency,
// salesperson, discount scales and branch.
std::vector<ListaCatalogo> listasComerciales(const char *categoria, const char *subCategoria, const char *fDescuento,
                                             const char *iDescuento);
// The columns a customer and an other contact share, with their editors.
std::vector<CampoCatalogo> camposComerciales(const char *codigo, const char *nombre, const char *categoria,
                                             const char *subCategoria, const char *fDescuento, const char *iDescuento);
// Phones, e-mail, street and the geography look-ups.
std::vector<CampoCatalogo> camposDeUbicacion(bool conFax);
// Contacts 2 to 6: name, e-mail and reference of each.
std::vector<CampoCatalogo> otrosContactos();
// The descriptor of a contact window: its table, key and name come from the profile, its list is
// ordered by name when `porNombre`, else by code; the rights positions serve edit and delete.
DescriptorCatalogo descriptorContacto(const char *clase, const char *titulo, int id, int modulo, int derechos,
                                      const PerfilContacto &perfil, bool porNombre);
// A field of a contact descriptor.
CampoCatalogo campoDe(const char *nombre, Campo::Tipo tipo, CampoCatalogo::Editor editor, int ancho,
                      const char *etiqueta, bool clave = false);
std::vector<ListaCatalogo> listasGeografia();

} // namespace velmar
