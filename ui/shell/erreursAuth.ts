// The French wording of the hosted authentication's errors.

const REGLES: [(t: string) => boolean, string][] = [
  [(t) => t.includes("invalid login"), "E-mail ou mot de passe incorrect."],
  [(t) => t.includes("not confirmed"), "Ton e-mail n'est pas encore confirmé : clique sur le lien reçu par mail, puis reconnecte-toi."],
  [
    (t) => t.includes("already registered") || t.includes("already been registered"),
    "Un compte existe déjà avec cet e-mail : connecte-toi.",
  ],
  [(t) => t.includes("password") && /least|short|weak/.test(t), "Mot de passe trop court : 8 caractères minimum."],
  [(t) => t.includes("email") && t.includes("invalid"), "Cet e-mail n'a pas l'air valide."],
  [(t) => t.includes("rate limit") || t.includes("too many"), "Trop d'essais d'un coup : attends une minute et réessaie."],
];

export function messageErreurAuth(texte: string): string {
  const bas = texte.toLowerCase();
  return REGLES.find(([teste]) => teste(bas))?.[1] ?? texte;
}
