// The three reminder steps a firm starts with.
export interface EtapeRelance {
  jours: number;
  ton: "cordial" | "ferme";
  objet: string;
  texte: string;
}

export const RELANCES_DEFAUT: EtapeRelance[] = [
  {
    jours: 0,
    ton: "cordial",
    objet: "Rappel : facture {numero} à régler aujourd'hui",
    texte: [
      "Bonjour,",
      "",
      "Petit rappel : la facture {numero} de {montant} arrive à échéance aujourd'hui ({echeance}).",
      "",
      "Vous la trouverez en pièce jointe.{lien}",
      "",
      "Merci beaucoup,",
      "{signature}",
    ].join("\n"),
  },
  {
    jours: 7,
    ton: "cordial",
    objet: "Relance : facture {numero}",
    texte: [
      "Bonjour,",
      "",
      "Sauf erreur de ma part, la facture {numero} de {montant}, arrivée à échéance le {echeance}, n'a pas encore été réglée.",
      "",
      "Pourriez-vous faire le nécessaire ? Je vous la renvoie en pièce jointe.{lien}",
      "",
      "Merci d'avance,",
      "{signature}",
    ].join("\n"),
  },
  {
    jours: 15,
    ton: "ferme",
    objet: "Deuxième relance : facture {numero} impayée",
    texte: [
      "Bonjour,",
      "",
      "Malgré ma précédente relance, la facture {numero} de {montant}, échue depuis le {echeance} " +
        "({jours} jours de retard), reste impayée.",
      "",
      "Merci de procéder au règlement sous 8 jours. Passé ce délai, des pénalités de retard et " +
        "l'indemnité forfaitaire de 40 € pour frais de recouvrement pourront être appliquées (art. " +
        "L441-10 du Code de commerce).{lien}",
      "",
      "Cordialement,",
      "{signature}",
    ].join("\n"),
  },
];
