// The expense categories of the accounts, in the order the pages offer them.
export const CATEGORIES = [
  "Logiciels & abonnements", "Serveur & base", "Outils de dev", "Comptes Apple / Google", "Site & domaine",
  "Pub & réseaux", "Matériel", "Produits / stock", "Marque & juridique", "Déplacements", "Loyer & charges",
  "Sous-traitance", "Banque & assurances", "Repas", "Autre",
] as const;
