// The terms of use and the privacy policy, shown in the settings and published on the public site.

export interface TexteLegalContenu {
  titre: string;
  version: string;
  intro: string;
  sections: { titre: string; paragraphes: string[] }[];
}

export type PageLegale = "cgu" | "confidentialite";

const VERSION = "Version du 19 octobre 2026";
const EDITEUR = "Vestrio est édité par Brenmoor SAS, 18 rue des Tanneurs, 35000 Rennes, France.";
const CONTACT = "contact@brenmoor.fr";

export const TEXTES_LEGAUX: Record<PageLegale, TexteLegalContenu> = {
  cgu: {
    titre: "Conditions d'utilisation de Vestrio",
    version: VERSION,
    intro:
      "Ces conditions expliquent comment tu peux utiliser Vestrio, le logiciel de gestion " +
      "d'entreprise édité par Brenmoor. En créant ton compte, tu les acceptes.",
    sections: [
      { titre: "1. Qui édite Vestrio", paragraphes: [EDITEUR, `Pour toute question, écris-nous à ${CONTACT}.`] },
      {
        titre: "2. Ce que fait Vestrio",
        paragraphes: [
          "Vestrio t'aide à gérer ton entreprise avec les membres de ton équipe : planning, tâches, " +
            "clients, factures, dépenses, documents, mails, chat, pages et réseaux sociaux.",
          "Vestrio s'adresse aux professionnels : entreprises, indépendants et associations.",
        ],
      },
      {
        titre: "3. Ton compte",
        paragraphes: [
          "Ton compte tient en un nom, un e-mail et un mot de passe. Donne des informations exactes et garde ton mot de passe pour toi.",
          "Tu réponds de ce qui est fait avec ton compte. Si quelqu'un d'autre a pu utiliser ton mot de passe, change-le tout de suite.",
          "Dans chaque entreprise, un admin décide qui en fait partie et ce que chacun voit.",
        ],
      },
      {
        titre: "4. Tes données et ton contenu",
        paragraphes: [
          "Ce que tu mets dans Vestrio reste à toi. Nous ne nous en servons que pour faire marcher le " +
            "service pour les membres de ton entreprise.",
          "Tu n'y mets que des informations que tu as le droit d'utiliser, en particulier les données de tes clients.",
          "La politique de confidentialité explique comment les données sont traitées.",
        ],
      },
      {
        titre: "5. Bon usage",
        paragraphes: [
          "Tu n'utilises pas Vestrio pour quelque chose d'illégal, pour envoyer des messages en masse " +
            "que personne n'a demandés ou pour porter atteinte aux droits des autres.",
          "Tu n'essaies pas d'accéder aux données d'une autre entreprise ni de perturber le service.",
        ],
      },
      {
        titre: "6. Disponibilité et responsabilité",
        paragraphes: [
          "Nous faisons de notre mieux pour que Vestrio marche tout le temps, sans pouvoir le " +
            "garantir à 100 % : il peut y avoir des interruptions, par exemple pendant une mise à jour.",
          "Les chiffres et estimations (URSSAF, TVA) ne remplacent pas un comptable : tu restes " +
            "responsable de tes déclarations et de tes factures.",
          "Les services que tu branches (Instagram, Shopify, ta banque…) ont leurs propres conditions.",
        ],
      },
      {
        titre: "7. Supprimer ton compte",
        paragraphes: [
          "Tu peux supprimer ton compte quand tu veux dans Réglages › Mon compte › Supprimer mon compte.",
          "Les entreprises dont tu es le seul membre sont supprimées avec leurs données.",
        ],
      },
      {
        titre: "8. Changements",
        paragraphes: [
          "Si ces conditions changent, tu es prévenu dans Vestrio avant qu'elles s'appliquent. Si tu " +
            "n'es pas d'accord, tu peux supprimer ton compte.",
        ],
      },
      {
        titre: "9. Droit applicable",
        paragraphes: [
          "Ces conditions relèvent du droit français. En cas de désaccord, écris-nous d'abord : nous " +
            "chercherons ensemble une solution à l'amiable.",
        ],
      },
    ],
  },
  confidentialite: {
    titre: "Politique de confidentialité de Vestrio",
    version: VERSION,
    intro: "Cette page explique quelles données Vestrio utilise, pourquoi, où elles sont gardées et comment exercer tes droits.",
    sections: [
      {
        titre: "1. Qui est responsable",
        paragraphes: [EDITEUR, `Pour tout ce qui touche à tes données personnelles, écris à ${CONTACT}.`],
      },
      {
        titre: "2. Les données que nous utilisons",
        paragraphes: [
          "Ton compte : ton nom, ton e-mail, ton mot de passe (gardé chiffré, personne ne le voit) et ta couleur dans l'appli.",
          "Le contenu de ton entreprise, saisi ou importé par ses membres.",
          "L'activité : le journal d'activité de l'entreprise et les données techniques nécessaires pour te connecter.",
        ],
      },
      {
        titre: "3. Pourquoi",
        paragraphes: [
          "Pour faire marcher l'appli pour toi et tes collègues (c'est le contrat entre nous).",
          "Pour protéger le service et les comptes et corriger les problèmes (notre intérêt légitime), et pour répondre à tes questions.",
          "Tes données ne sont jamais vendues ni utilisées pour de la publicité.",
        ],
      },
      {
        titre: "4. Où elles sont gardées",
        paragraphes: [
          "Les données sont hébergées par Supabase dans l'Union européenne (Paris, région eu-west-3).",
          "Les échanges avec les services que tu branches se font à ta demande, selon leurs propres règles.",
          "Une demande de post à l'IA de l'appli est envoyée au fournisseur du modèle.",
        ],
      },
      {
        titre: "5. Combien de temps",
        paragraphes: [
          "Tant que ton compte existe. Quand tu le supprimes, ton compte est effacé et les " +
            "entreprises dont tu étais le seul membre sont supprimées avec leurs données.",
          "Dans une entreprise où d'autres membres restent, ton contenu reste à l'entreprise, sans ton nom.",
          "Les pièces comptables sont gardées aussi longtemps que la loi l'exige (jusqu'à 10 ans).",
        ],
      },
      {
        titre: "6. Qui y a accès",
        paragraphes: [
          "Seuls les membres de ton entreprise, selon les accès que l'admin leur donne.",
          "L'hébergeur, uniquement pour fournir son service.",
        ],
      },
      {
        titre: "7. Tes droits",
        paragraphes: [
          "Tu peux accéder à tes données, les corriger, les effacer, en limiter l'usage, t'y opposer et les récupérer.",
          `Écris à ${CONTACT} : nous répondons dans un délai d'un mois. Tu peux aussi supprimer toi-même ton compte dans ` +
            `Réglages › Mon compte.`,
          "Tu peux enfin adresser une réclamation à la CNIL.",
        ],
      },
      {
        titre: "8. Sécurité",
        paragraphes: [
          "Les échanges sont chiffrés. Chaque entreprise est séparée des autres par des règles d'accès dans la base de données.",
          "L'admin choisit ce que chaque personne voit.",
        ],
      },
      {
        titre: "9. Cookies et stockage",
        paragraphes: [
          "Aucun cookie publicitaire. L'appli ne garde sur ton ordinateur que ce qui te laisse " +
            "connecté et retrouve ta dernière entreprise.",
        ],
      },
      {
        titre: "10. Changements",
        paragraphes: ["Si cette politique change, tu es prévenu dans l'appli. La date de la version est en haut de la page."],
      },
    ],
  },
};
