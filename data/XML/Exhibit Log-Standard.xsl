<?xml version="1.0" encoding="UTF-8"?>
<!--
  Exhibit Log: every exhibit of the data set with what it is attached to,
  its file and whether the file was found. Parameters are set by Export
  Data from "Exhibit Log-Standard.xml".
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes" doctype-system="about:legacy-compat"/>

  <xsl:param name="title">Exhibit Log</xsl:param>
  <xsl:param name="show">all</xsl:param>

  <xsl:template match="/">
    <html>
      <head>
        <title><xsl:value-of select="$title"/></title>
        <link rel="stylesheet" href="tablesorter/tablesorter.css"/>
        <script src="tablesorter/tablesorter.js"></script>
      </head>
      <body>
        <h1><xsl:value-of select="$title"/></h1>
        <xsl:apply-templates select="document/export"/>
        <table class="sortable">
          <thead>
            <tr>
              <th class="number">#</th>
              <th>Type</th>
              <th>Name</th>
              <th>Attached to</th>
              <th>File</th>
              <th>Found</th>
            </tr>
          </thead>
          <tbody>
            <xsl:choose>
              <xsl:when test="$show = 'missing'">
                <xsl:apply-templates select="document/exhibit[v[@t='file-found'] = 'false']"/>
              </xsl:when>
              <xsl:otherwise>
                <xsl:apply-templates select="document/exhibit"/>
              </xsl:otherwise>
            </xsl:choose>
          </tbody>
        </table>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="export">
    <p class="export">
      <xsl:value-of select="v[@t='project']"/>
      <xsl:if test="string(v[@t='dataset'])"> (<xsl:value-of select="v[@t='dataset']"/>)</xsl:if>
      <xsl:text>, </xsl:text>
      <xsl:value-of select="v[@t='date']"/>
      <xsl:text> </xsl:text>
      <xsl:value-of select="v[@t='time']"/>
      <xsl:text>, </xsl:text>
      <xsl:value-of select="v[@t='generator']"/>
    </p>
  </xsl:template>

  <xsl:template match="person">
    <xsl:value-of select="name"/>
    <xsl:if test="string(role)"> [<xsl:value-of select="role"/>]</xsl:if>
    <xsl:if test="@id"> #<xsl:value-of select="@id"/></xsl:if>
  </xsl:template>

  <xsl:template match="exhibit">
    <tr id="exhibit{@id}">
      <td><xsl:value-of select="@id"/></td>
      <td><xsl:value-of select="v[@t='type']"/></td>
      <td>
        <xsl:value-of select="v[@t='name']"/>
        <xsl:if test="string(v[@t='caption'])"> - <xsl:value-of select="v[@t='caption']"/></xsl:if>
      </td>
      <td>
        <xsl:value-of select="v[@t='attached-to']"/>
        <xsl:text>: </xsl:text>
        <xsl:for-each select="v[@t='person']/person">
          <xsl:if test="position() &gt; 1">; </xsl:if>
          <xsl:apply-templates select="."/>
        </xsl:for-each>
        <xsl:value-of select="v[@t='event-type']"/>
        <xsl:if test="string(v[@t='event-date'])"><xsl:text> </xsl:text><xsl:value-of select="v[@t='event-date']"/></xsl:if>
        <xsl:value-of select="v[@t='source-abbrev']"/>
        <xsl:value-of select="v[@t='place']"/>
        <xsl:value-of select="v[@t='citation-number']"/>
        <xsl:value-of select="v[@t='repository-number']"/>
      </td>
      <td>
        <xsl:choose>
          <xsl:when test="string(v[@t='url'])">
            <a href="{v[@t='url']}"><xsl:value-of select="v[@t='filename']"/></a>
          </xsl:when>
          <xsl:otherwise>
            <xsl:for-each select="v[@t='text']/line">
              <xsl:if test="position() &gt; 1"><br/></xsl:if>
              <xsl:value-of select="."/>
            </xsl:for-each>
          </xsl:otherwise>
        </xsl:choose>
      </td>
      <td>
        <xsl:if test="v[@t='file-found'] = 'false'"><xsl:attribute name="class">missing</xsl:attribute></xsl:if>
        <xsl:value-of select="v[@t='file-found']"/>
      </td>
    </tr>
  </xsl:template>
</xsl:stylesheet>
