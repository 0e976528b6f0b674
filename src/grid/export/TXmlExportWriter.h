#pragma once

class QIODevice;
class TExportTable;

/// Writes a table as a well-formed UTF-8 XML document:
///
///     <Grid title="…">
///       <Columns><Column index="1" name="Nazwisko" type="Text" width="20"/>…</Columns>
///       <Row><Cell name="Nazwisko" type="Text">Kowalski</Cell>…</Row>
///     </Grid>
///
/// Cell values are written for programs, not people: numbers with a dot, ISO
/// dates ("2013-05-15"), times "hh:mm:ss", date-times "yyyy-MM-ddThh:mm:ss",
/// "true"/"false"; a NULL cell is empty and carries null="true". Characters
/// XML cannot hold are dropped. Throws TError when the device fails.
class TXmlExportWriter
{
public:
    static void Write(const TExportTable& table, QIODevice& device);
};
