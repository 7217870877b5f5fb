// The requests the styles page hands to the creation page: the engine writes or improves a style on
// the user's next run there.

export function demandeNouveauStyle(nomEntreprise: string, demande: string): string {
  return (
    `Crée un nouveau skill pour ${nomEntreprise} dans ./.claude/skills/<nom-court-en-tirets>/SKILL.md ` +
    "(avec name: et une description: claire qui dit quand l'utiliser), sur le modèle des skills déjà présents dans " +
    `./.claude/skills. Ce qu'il doit faire : ${demande.trim()}\n` +
    "Quand c'est fait, dis-moi en 2 lignes ce que fait le skill et comment le lancer."
  );
}

export function demandeAmelioration(nom: string, demande: string): string {
  return (
    `Améliore le skill « ${nom} » (./.claude/skills/${nom}/SKILL.md et ses fichiers) : ${demande.trim()}\n` +
    "Garde tout ce qui marche, change seulement ce qu'il faut, puis résume en 2 lignes ce que tu as changé."
  );
}
