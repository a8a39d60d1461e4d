<?xml version="1.0" encoding="UTF-8"?>
<!--
  Sentences: the sentence of every role of every tag type, in one language
  or in all of them. Parameters are set by Export Data from
  "Sentences-Standard.xml"; the languages of "show-language" are the ones
  the program knows, added when the export runs.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes" doctype-system="about:legacy-compat"/>

  <xsl:param name="title">Sentences</xsl:param>
  <xsl:param name="show-language">ALL</xsl:param>

  <xsl:variable name="upper" select="'ABCDEFGHIJKLMNOPQRSTUVWXYZ'"/>
  <xsl:variable name="lower" select="'abcdefghijklmnopqrstuvwxyz'"/>
  <xsl:variable name="wanted" select="translate($show-language, $lower, $upper)"/>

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
              <th>Tag type</th>
              <th>Group</th>
              <th>Language</th>
              <th>Role</th>
              <th>Sentence</th>
            </tr>
          </thead>
          <tbody>
            <xsl:apply-templates select="document/tag/language[$wanted = 'ALL' or translate(v[@t='name'], $lower, $upper) = $wanted]/role"/>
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

  <xsl:template match="role">
    <tr>
      <td><xsl:value-of select="../../v[@t='name']"/></td>
      <td><xsl:value-of select="../../v[@t='group']"/></td>
      <td><xsl:value-of select="../v[@t='name']"/></td>
      <td>
        <xsl:choose>
          <xsl:when test="string(v[@t='label'])"><xsl:value-of select="v[@t='label']"/></xsl:when>
          <xsl:otherwise><xsl:value-of select="v[@t='name']"/></xsl:otherwise>
        </xsl:choose>
      </td>
      <td>
        <xsl:if test="v[@t='sentence']/@class = 'self'"><xsl:attribute name="class">self</xsl:attribute></xsl:if>
        <xsl:value-of select="v[@t='sentence']"/>
      </td>
    </tr>
  </xsl:template>
</xsl:stylesheet>
