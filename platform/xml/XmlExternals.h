#pragma once

#include <QByteArray>
#include <libxml/xmlstring.h>

// What documents and stylesheets may read beyond their own file.
//
// By default nothing: no DTD named in a DOCTYPE, no external entity, no
// network resource. Stylesheets read no file at all (imports, includes and
// document() are refused), write none and reach no network; a refusal while
// a transformation runs stops it. The network is never reached, whatever the
// caller asks.
//
// Install() is called by every loader before it parses; it is cheap after
// the first call.
class XmlExternals
{
  public:
    static void Install();

    // While one lives on this thread, external entities and DTDs may be read
    // from local files (a caller that asked for externals).
    class LocalFilesAllowed
    {
      public:
        LocalFilesAllowed();
        ~LocalFilesAllowed();
        LocalFilesAllowed(const LocalFilesAllowed&) = delete;
        LocalFilesAllowed& operator=(const LocalFilesAllowed&) = delete;
    };

    // The local path a URI or path names; empty for a URI of another scheme
    // than "file".
    static QByteArray LocalPath(const xmlChar* uri);
};
