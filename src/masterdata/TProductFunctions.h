#pragma once

#include <QtGlobal>

class TDM;

/// The functions of the products window that write with their own statements,
/// each on the product focused in the data module's shared mtProduct. They ask
/// and warn through the dialog family and throw TAbort when the user has been
/// told why nothing happened (no product focused included), TError when the
/// operator may not write or a value is wrong, TDbError when the database
/// fails (the data is then as it was).
class TProductFunctions
{
public:
    /// The data module is borrowed.
    explicit TProductFunctions(TDM& dm);

    /// "Skopiuj zaznaczony produkt": the database's CopyProduct makes the copy
    /// with its operations; mtProduct is refreshed and focused on the copy.
    /// Returns the copy's ID.
    qlonglong CopyFocusedProduct();
    /// "Usuń produkt": refuses a product with work entries, asks, and deletes the
    /// product with its operations in one transaction.
    void DeleteFocusedProduct();
    /// "Usuń wszystkie operacje": refuses while work entries use any of them
    /// (they would lose their operation), asks, deletes.
    void DeleteFocusedProductOperations();
    /// "Wyzeruj czasy": asks, then sets every norm time of the product to 00:00:00.
    void ZeroFocusedProductTimes();
    /// "Ustaw stawki na:": sets every rate of the product, without a question.
    /// A negative or non-finite rate is refused with TError. Saved work entries
    /// keep the rate they were saved with.
    void SetFocusedProductRates(double rate);

    /// Deletes the product; the database deletes its operations with it in the
    /// same statement, or refuses both when work entries use them.
    void DeleteProductWithOperations(qlonglong productID);

private:
    /// The focused product's ID after pending grid edits are saved; aborts
    /// with "Nie wybrano produktu." when there is none.
    qlonglong focusedProduct();
    QString focusedName() const;
    void refreshOperations();

    TDM& m_dm;
};
