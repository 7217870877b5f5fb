// The drawer of one article: its form, photo, variants, stock and history; archive and delete.
import { useState } from "react";
import { commandesNatives } from "../../donnees";
import {
  agirAvecToast,
  Bouton,
  Champ,
  confirmer,
  lireNombre,
  MenuActions,
  Modale,
  nombreFr,
  SegmentPeriode,
  toast,
  useAction,
} from "../../kit";
import { estSuivi } from "./catalogue";
import { enregistrerProduit, erreursMontants, saisieDepuis, supprimerProduit, type SaisieProduit } from "./fiche";
import { HistoriqueStock } from "./HistoriqueStock";
import type { ModeMouvement } from "./MouvementStock";
import { PhotoProduit } from "./PhotoProduit";
import { stockBas } from "./stock";
import { Variantes } from "./Variantes";
import { VignetteProduit } from "./VignetteProduit";
import type { Produit, Variante } from "../../donnees/lignes";
import styles from "./produits.module.css";

const GENRES = [
  { id: "produit", nom: "Produit (avec stock)" },
  { id: "prestation", nom: "Prestation (service)" },
];

/** "3 pièces", "1 pièce", "2 kg": the plural only for pieces. */
export function texteStock(n: number, unite: string | null | undefined): string {
  const u = unite ?? "";
  return `${nombreFr(n)} ${u === "pièce" && Math.abs(n) > 1 ? "pièces" : u}`.trim();
}

export function FicheProduit({
  entrepriseId,
  tvaApplicable,
  depart,
  article,
  variantes,
  onMouvement,
  onFermer,
}: {
  entrepriseId: string;
  tvaApplicable: boolean;
  /** The article as the drawer opened on it, which the form starts from (a new one has no id). */
  depart: Partial<Produit>;
  /** The article as last loaded, which the stock, photo and variants show. */
  article: Partial<Produit>;
  variantes: Variante[];
  onMouvement: (article: Produit, mode: ModeMouvement) => void;
  onFermer: () => void;
}) {
  const [saisie, setSaisie] = useState<SaisieProduit>(() => saisieDepuis(depart));
  const { enCours, agir } = useAction();
  const enregistre = article.id ? (article as Produit) : null;
  const prestation = saisie.type === "prestation";
  const changer = (champs: Partial<SaisieProduit>) => setSaisie((s) => ({ ...s, ...champs }));
  const texte = (champ: keyof SaisieProduit) => ({
    value: (saisie[champ] as string | undefined) ?? "",
    onChange: (e: { target: { value: string } }) => changer({ [champ]: e.target.value }),
  });
  const nombre = (champ: keyof SaisieProduit) => ({ ...texte(champ), inputMode: "decimal" as const });
  const erreurs = erreursMontants(saisie);
  const illisible = erreurs.prix_ht !== "" || (!prestation && erreurs.cout_ht !== "");
  const aide = (erreur: string, normale?: string) => (erreur ? <span className="ton-rouge">{erreur}</span> : normale);

  async function enregistrer() {
    const fait = await agir(async () => {
      const erreurStock = await enregistrerProduit(saisie, enregistre, entrepriseId, tvaApplicable);
      if (erreurStock) toast(erreurStock);
    });
    if (fait) onFermer();
  }

  async function supprimerArticle(p: Produit) {
    if (!(await confirmer(`Supprimer « ${p.nom} » du catalogue ? (Les factures déjà faites ne bougent pas.)`))) return;
    if (await agirAvecToast(() => supprimerProduit(p))) onFermer();
  }

  const archive = saisie.actif === false;
  const stock = enregistre && estSuivi(enregistre) ? lireNombre(enregistre.stock) : null;
  const boutique = enregistre?.source_id?.startsWith("shopify:") ? enregistre : null;

  return (
    <Modale
      titre={saisie.nom || article.nom || (prestation ? "Nouvelle prestation" : "Nouveau produit")}
      large={Boolean(enregistre)}
      onFermer={onFermer}
      pied={
        <>
          {enregistre && (
            <MenuActions
              items={[
                { nom: archive ? "Remettre en vente" : "Archiver", action: () => changer({ actif: archive }) },
                "-",
                { nom: "Supprimer du catalogue", danger: true, action: () => void supprimerArticle(enregistre) },
              ]}
            />
          )}
          <Bouton onClick={onFermer}>Annuler</Bouton>
          <Bouton variante="principal" disabled={enCours || saisie.nom.trim() === "" || illisible} onClick={() => void enregistrer()}>
            Enregistrer
          </Bouton>
        </>
      }
    >
      <div className={styles.ficheProduit}>
        <SegmentPeriode
          valeur={saisie.type ?? "produit"}
          options={GENRES}
          onChange={(id) =>
            changer(id === "prestation" ? { type: "prestation", unite: "prestation" } : { type: "produit", unite: "pièce" })
          }
        />
        {archive && <p className="doux">Archivé : gardé au catalogue, retiré de la vente.</p>}
        <div className={styles.grilleChamps}>
          <Champ label="Nom">
            <input autoFocus placeholder={prestation ? "Ex. : Toilettage complet" : "Ex. : Shampoing doux 250 ml"} {...texte("nom")} />
          </Champ>
          <Champ label="Catégorie">
            <input {...texte("categorie")} />
          </Champ>
          <Champ label="Prix de vente HT (€)" aide={aide(erreurs.prix_ht)}>
            <input {...nombre("prix_ht")} />
          </Champ>
          <Champ label="TVA (%)">
            <input {...nombre("tva")} />
          </Champ>
          {prestation ? (
            <Champ label="Durée (minutes)" aide="Sert à réserver le bon créneau.">
              <input {...nombre("duree_min")} />
            </Champ>
          ) : (
            <Champ label="Prix d'achat HT (€)" aide={aide(erreurs.cout_ht, "Pour calculer la marge.")}>
              <input {...nombre("cout_ht")} />
            </Champ>
          )}
          {!prestation && (
            <>
              {!enregistre && (
                <Champ label="Stock de départ">
                  <input {...nombre("stock_depart")} />
                </Champ>
              )}
              <Champ label="Alerte sous" aide="Prévenu quand le stock passe sous ce nombre.">
                <input {...nombre("seuil_alerte")} />
              </Champ>
              <Champ label="Référence">
                <input {...texte("reference")} />
              </Champ>
            </>
          )}
        </div>
        {boutique && (
          <section className={styles.ficheBoutique}>
            <VignetteProduit article={boutique} format="carte" />
            <div>
              <strong>Article de la boutique en ligne</strong>
              <p className="doux">
                {`Nom, prix et photo viennent de Shopify, mis à jour chaque ` +
                  `heure.${boutique.disponible === false ? " Épuisé en ligne." : ""}`}
              </p>
              {boutique.lien && (
                <Bouton icone="lien" onClick={() => void agirAvecToast(() => commandesNatives.systeme.ouvrirUrl(boutique.lien!))}>
                  Voir sur la boutique
                </Bouton>
              )}
            </div>
          </section>
        )}
        {enregistre && <PhotoProduit entrepriseId={entrepriseId} produit={enregistre} />}
        {enregistre && !prestation && enregistre.type === "produit" && (
          <>
            <Variantes entrepriseId={entrepriseId} produit={enregistre} variantes={variantes} />
            <section className={styles.blocStock}>
              <h3>Stock</h3>
              <p data-testid="stock-produit" className={stock !== null && (stockBas(enregistre) || stock <= 0) ? "ton-rouge" : undefined}>
                <strong>{stock === null ? "Pas suivi" : texteStock(stock, enregistre.unite ?? "pièce")}</strong>
              </p>
              <div className={styles.boutonsStock}>
                <Bouton onClick={() => onMouvement(enregistre, "entree")}>Entrée</Bouton>
                <Bouton onClick={() => onMouvement(enregistre, "sortie")}>− Sortie</Bouton>
                <MenuActions
                  titre="Autres mouvements"
                  items={[{ nom: "Faire l'inventaire", action: () => onMouvement(enregistre, "inventaire") }]}
                />
              </div>
              <HistoriqueStock entrepriseId={entrepriseId} produitId={enregistre.id} stockActuel={stock ?? 0} />
            </section>
          </>
        )}
        <Champ label="Note" large>
          <textarea rows={3} {...texte("note")} />
        </Champ>
      </div>
    </Modale>
  );
}
