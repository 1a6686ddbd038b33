#include <QLocale>
#include <QtGlobal>

// Number and date texts in the tests are written for the C locale, whatever
// the locale of the person running them; this runs before every test's main.
static void useCLocale()
{
    QLocale::setDefault(QLocale::c());
}
Q_CONSTRUCTOR_FUNCTION(useCLocale)
