// The orders view: what to reorder, the key figures and the table of orders.
import { useMemo } from "react";
import {
  Badge,
  Bouton,
  Carte,
  Cellule,
  LigneStats,
  Page,
  Squelette,
  Tableau,
  Vide,
  arrondiCents,
  dateCourte,
  formaterEuros,
  lireNombre,
  sansAccents,
  texteCompte,
  useIntention,
  type Colonne,
  type FiltreTableau,
} from "../../kit";
import {
  badgeBon,
  bonEnRetard,
  debutMoisParis,
  groupesACommander,
  ligneDuProduit,
  nomFournisseur,
  recuDepuis,
  resteARecevoir,
} from "./bons";
import type { DialoguesBons } from "./dialogues";
import type { Achats } from "./useAchats";
import styles from "./achats.module.css";
import type { BonCommande } from "../../donnees/lignes";

const RANG: Record<string, number> = { brouillon: 1, envoye: 2, partiel: 3 };

const COLONNES: Colonne<BonCommande>[] = [
  {
    titre: "Bon",
    rendu: (b) => <Cellule titre={b.numero} sous={texteCompte(b.lignes.length, "article")} />,
    tri: (b) => b.numero,
    export: (b) => b.numero,
  },
  {
    titre: "Fournisseur",
    rendu: (b) => b.fournisseur_nom || "—",
    tri: (b) => sansAccents(b.fournisseur_nom).toLowerCase(),
    export: (b) => b.fournisseur_nom,
  },
  { titre: "Date", rendu: (b) => dateCourte(b.date), tri: (b) => b.date, export: (b) => b.date },
  {
    titre: "Livraison",
    rendu: (b) =>
      b.statut === "recu" ? (
        b.recu_le ? (
          `reçu le ${dateCourte(b.recu_le)}`
        ) : (
          "reçu"
        )
      ) : b.attendu_le ? (
        bonEnRetard(b) ? (
          <strong className="ton-rouge">{dateCourte(b.attendu_le)}</strong>
        ) : (
          dateCourte(b.attendu_le)
        )
      ) : (
        "—"
      ),
    tri: (b) => b.attendu_le ?? "",
    export: (b) => b.attendu_le ?? "",
  },
  {
    titre: "Statut",
    rendu: (b) => {
      const x = badgeBon(b);
      return <Badge ton={x.ton}>{x.texte}</Badge>;
    },
    tri: (b) => (bonEnRetard(b) ? 0 : (RANG[b.statut] ?? 9)),
    export: (b) => b.statut,
  },
  {
    titre: "Total HT",
    nombre: true,
    rendu: (b) => formaterEuros(lireNombre(b.total_ht)),
    tri: (b) => lireNombre(b.total_ht),
    export: (b) => lireNombre(b.total_ht),
  },
];

const FILTRES: FiltreTableau<BonCommande>[] = [
  { id: "brouillons", nom: "Brouillons", test: (b) => b.statut === "brouillon" },
  { id: "recevoir", nom: "À recevoir", test: (b) => b.statut === "envoye" || b.statut === "partiel" },
  { id: "retard", nom: "En retard", test: (b) => bonEnRetard(b) },
  { id: "recus", nom: "Reçus", test: (b) => b.statut === "recu" },
  { id: "annules", nom: "Annulés", test: (b) => b.statut === "annule", plus: true },
];

const recherche = (b: BonCommande) => [b.numero, b.fournisseur_nom, ...b.lignes.flatMap((l) => [l.designation, l.reference])].join(" ");
const commandes = (n: number) => `HT · ${texteCompte(n, "commande")}`;
const somme = (bons: BonCommande[]) => arrondiCents(bons.reduce((t, b) => t + resteARecevoir(b), 0));

export function ListeBons({ achats, dialogues }: { achats: Achats; dialogues: DialoguesBons }) {
  const groupes = useMemo(
    () => groupesACommander(achats.produits, achats.bons, achats.fournisseurs),
    [achats.produits, achats.bons, achats.fournisseurs],
  );
  useIntention("bon_commande", (d) => dialogues.nouveau((d as { fournisseur_id?: string } | null)?.fournisseur_id ?? null));
  const aPreparer = (g: (typeof groupes)[number]) =>
    dialogues.nouveau(
      g.fournisseur?.id ?? null,
      g.produits.map((x) => ligneDuProduit(x.produit, x.quantite)),
    );
  const nbACommander = groupes.reduce((t, g) => t + g.produits.length, 0);
  const aRecevoir = achats.bons.filter((b) => b.statut === "envoye" || b.statut === "partiel");
  const retard = achats.bons.filter((b) => bonEnRetard(b)).length;
  const recusMois = recuDepuis(achats.bons, debutMoisParis());
  const charge = achats.bonsCharges && achats.produitsCharges;

  return (
    <Page
      titre="Bons de commande"
      actions={
        <>
          {groupes.length > 0 && (
            <Bouton
              icone="etiquette"
              onClick={() =>
                groupes.length === 1
                  ? aPreparer(groupes[0])
                  : document.getElementById("achats-a-commander")?.scrollIntoView({ behavior: "smooth" })
              }
            >
              Commander les stocks bas
            </Bouton>
          )}
          <Bouton variante="principal" icone="plus" onClick={() => dialogues.nouveau()}>
            Nouveau bon
          </Bouton>
        </>
      }
    >
      {!charge ? (
        <>
          <Squelette type="chiffres" lignes={4} />
          <Squelette type="tableau" />
        </>
      ) : achats.bons.length === 0 && groupes.length === 0 ? (
        <Carte>
          <Vide
            icone="chariot"
            titre="Aucune commande fournisseur"
            texte={
              "Prépare un bon avec les articles du catalogue au prix d'achat, envoie-le par mail, puis " +
              "coche ce qui arrive : le stock monte tout seul."
            }
            action={
              <Bouton variante="principal" icone="plus" onClick={() => dialogues.nouveau()}>
                Préparer un bon
              </Bouton>
            }
          />
        </Carte>
      ) : (
        <div className={styles.pile}>
          <LigneStats
            items={[
              {
                label: "À commander",
                valeur: texteCompte(nbACommander, "produit"),
                ...(nbACommander > 0
                  ? { detail: "stock bas, pas encore commandé", ton: "orange" as const }
                  : { detail: "aucun stock bas", ton: "vert" as const }),
              },
              {
                label: "À recevoir",
                valeur: formaterEuros(somme(aRecevoir)),
                detail: aRecevoir.length ? commandes(aRecevoir.length) : "rien en attente",
              },
              {
                label: "En retard",
                valeur: String(retard),
                ...(retard > 0
                  ? { detail: "livraison dépassée", ton: "rouge" as const }
                  : { detail: "tout est à l'heure", ton: "vert" as const }),
              },
              {
                label: "Reçu ce mois-ci",
                valeur: formaterEuros(recusMois.montant),
                detail: recusMois.commandes ? commandes(recusMois.commandes) : "rien reçu ce mois-ci",
              },
            ]}
          />
          {groupes.length > 0 && (
            <div id="achats-a-commander">
              <Carte titre="À commander" actions={<span className="doux">quantité pour remonter à 2 × le seuil d'alerte</span>}>
                <ul className={styles.groupes}>
                  {groupes.map((g) => {
                    const sansPrix = g.produits.some(
                      (x) => x.produit.cout_ht === null || x.produit.cout_ht === undefined || x.produit.cout_ht === "",
                    );
                    const estime = g.produits.reduce((t, x) => t + x.quantite * lireNombre(x.produit.cout_ht), 0);
                    return (
                      <li key={g.fournisseur?.id ?? "sans"} className={styles.groupe}>
                        <span className={styles.groupeTextes}>
                          <strong>{g.fournisseur ? nomFournisseur(g.fournisseur) : "Sans fournisseur attitré"}</strong>
                          <span
                            title={g.produits
                              .map(
                                (x) =>
                                  `${x.produit.nom} : ${lireNombre(x.produit.stock)} en stock, seuil ${lireNombre(x.produit.seuil_alerte)}`,
                              )
                              .join("\n")}
                          >
                            {g.produits.map((x) => `${x.quantite} × ${x.produit.nom}`).join(" · ")}
                          </span>
                          <span className="doux">{sansPrix ? "prix d'achat à compléter" : `≈ ${formaterEuros(estime)} HT`}</span>
                        </span>
                        <Bouton onClick={() => aPreparer(g)}>Préparer le bon</Bouton>
                      </li>
                    );
                  })}
                </ul>
              </Carte>
            </div>
          )}
          {achats.bons.length > 0 && (
            <Tableau
              lignes={achats.bons}
              colonnes={COLONNES}
              cle={(b) => b.id}
              recherche={recherche}
              filtres={FILTRES}
              onLigne={dialogues.ouvrir}
              unite={["bon", "bons"]}
              exporter="Bons de commande"
              triInitial={{ col: 2, desc: true }}
              vide="Rien ne correspond"
            />
          )}
        </div>
      )}
      {dialogues.elements}
    </Page>
  );
}
