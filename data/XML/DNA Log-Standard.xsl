<?xml version="1.0" encoding="UTF-8"?>
<!--
  DNA Log: every test of the data set with its person and its marker
  values; a test the definitions know names its markers by their ids.
  Parameters are set by Export Data from "DNA Log-Standard.xml".
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes" doctype-system="about:legacy-compat"/>

  <xsl:param name="title">DNA Log</xsl:param>
  <xsl:param name="show-comments">yes</xsl:param>

  <xsl:key name="person" match="/*/person" use="@id"/>
  <xsl:key name="definition" match="test-definition" use="@id"/>

  <xsl:template match="/">
    <html>
      <head>
        <title><xsl:value-of select="$title"/></title>
        <link rel="stylesheet" href="tablesorter/tablesorter.css"/>
        <script src="tablesorter/tablesorter.js"></script>
      </head>
      <body>
        <h1><xsl:value-of select="$title"/></h1>
        <xsl:apply-templates select="/*/export"/>
        <table class="sortable">
          <thead>
            <tr>
              <th class="number">#</th>
              <th>Person</th>
              <th>Test</th>
              <th>Markers</th>
              <th>Fields</th>
              <xsl:if test="$show-comments = 'yes'">
                <th>Comment</th>
              </xsl:if>
            </tr>
          </thead>
          <tbody>
            <xsl:apply-templates select="/*/test-result | /*/result"/>
          </tbody>
        </table>
        <p><xsl:value-of select="count(/*/test-result | /*/result)"/> tests.</p>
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

  <xsl:template name="person">
    <xsl:variable name="who" select="key('person', @person)"/>
    <xsl:value-of select="$who/name"/>
    <!-- The bracketed lifespan styles bring their own brackets. -->
    <xsl:choose>
      <xsl:when test="starts-with($who/lifespan, '(')">
        <xsl:text> </xsl:text>
        <xsl:value-of select="$who/lifespan"/>
      </xsl:when>
      <xsl:when test="string($who/lifespan)"> (<xsl:value-of select="$who/lifespan"/>)</xsl:when>
    </xsl:choose>
    <xsl:text> #</xsl:text>
    <xsl:value-of select="@person"/>
  </xsl:template>

  <xsl:template name="fields">
    <td>
      <xsl:for-each select="field">
        <xsl:if test="position() &gt; 1"><br/></xsl:if>
        <xsl:value-of select="@name"/>: <xsl:value-of select="."/>
      </xsl:for-each>
    </td>
    <xsl:if test="$show-comments = 'yes'">
      <td><xsl:value-of select="comment"/></td>
    </xsl:if>
  </xsl:template>

  <xsl:template match="test-result">
    <tr>
      <td><xsl:value-of select="@id"/></td>
      <td><xsl:call-template name="person"/></td>
      <td><xsl:value-of select="key('definition', @ref)/shortname"/></td>
      <td>
        <xsl:for-each select="mv">
          <xsl:if test="position() &gt; 1">, </xsl:if>
          <xsl:choose>
            <xsl:when test="@mkid"><xsl:value-of select="@mkid"/></xsl:when>
            <xsl:otherwise><xsl:value-of select="@seq"/></xsl:otherwise>
          </xsl:choose>
          <xsl:text>=</xsl:text>
          <xsl:value-of select="."/>
        </xsl:for-each>
      </td>
      <xsl:call-template name="fields"/>
    </tr>
  </xsl:template>

  <xsl:template match="result">
    <tr>
      <td></td>
      <td><xsl:call-template name="person"/></td>
      <td><xsl:value-of select="name"/></td>
      <td>
        <xsl:for-each select="kv">
          <xsl:if test="position() &gt; 1">, </xsl:if>
          <xsl:for-each select="c"><xsl:value-of select="."/></xsl:for-each>
          <xsl:text>=</xsl:text>
          <xsl:value-of select="v"/>
        </xsl:for-each>
      </td>
      <xsl:call-template name="fields"/>
    </tr>
  </xsl:template>
</xsl:stylesheet>
