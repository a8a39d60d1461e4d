<?xml version="1.0" encoding="UTF-8"?>
<!-- Arbo Utility: the name and place styles of a project as a sortable table. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" doctype-system="about:legacy-compat" indent="yes"/>

  <!-- Set in "Set Parameter Values" (Styles-Standard.xml). -->
  <xsl:param name="title">Styles</xsl:param>
  <xsl:param name="group">ALL</xsl:param>
  <xsl:param name="sort-by">id</xsl:param>

  <xsl:template match="/document">
    <html>
      <head>
        <title><xsl:value-of select="$title"/></title>
        <link rel="stylesheet" href="tablesorter/tablesorter.css"/>
        <script src="tablesorter/tablesorter.js"></script>
      </head>
      <body>
        <h1><xsl:value-of select="$title"/></h1>
        <xsl:apply-templates select="export"/>
        <table class="sortable">
          <thead>
            <tr>
              <th class="number">ID</th>
              <th>Name</th>
              <th>Group</th>
              <th>Display</th>
              <th>Output template</th>
              <th>Surname sort</th>
              <th>Surname display</th>
              <th>Given sort</th>
              <th>Given display</th>
            </tr>
          </thead>
          <tbody>
            <xsl:for-each select="style[$group = 'ALL' or v[@t = 'group'] = $group]">
              <xsl:sort select="v[@t = 'name'][$sort-by = 'name']"/>
              <xsl:sort select="@id" data-type="number"/>
              <tr>
                <td class="number"><xsl:value-of select="@id"/></td>
                <td><xsl:value-of select="v[@t = 'name']"/></td>
                <td><xsl:value-of select="v[@t = 'group']"/></td>
                <td><xsl:value-of select="v[@t = 'display']"/></td>
                <td><xsl:value-of select="v[@t = 'output template']"/></td>
                <td><xsl:value-of select="v[@t = 'surname sort template']"/></td>
                <td><xsl:value-of select="v[@t = 'surname display template']"/></td>
                <td><xsl:value-of select="v[@t = 'given sort template']"/></td>
                <td><xsl:value-of select="v[@t = 'given display template']"/></td>
              </tr>
            </xsl:for-each>
          </tbody>
        </table>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="export">
    <p class="export">
      <xsl:value-of select="v[@t = 'project']"/>
      <xsl:if test="string(v[@t = 'dataset'])">
        <xsl:text> (</xsl:text><xsl:value-of select="v[@t = 'dataset']"/><xsl:text>)</xsl:text>
      </xsl:if>
      <br/>
      <xsl:value-of select="v[@t = 'date']"/><xsl:text> </xsl:text><xsl:value-of select="v[@t = 'time']"/>
      <xsl:text>, </xsl:text><xsl:value-of select="v[@t = 'generator']"/>
    </p>
  </xsl:template>
</xsl:stylesheet>
