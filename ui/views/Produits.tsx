// The catalogue page: products and services, their variants, and their stock changed by movements.
import { useState } from "react";
import { Badge, Bouton, Champ, Modale, Page, Tableau, formaterEuros, lireNombre, texteCompte, toast, useContexte, type Colonne } from "../kit";
import { inserer, modifier, supprimer, useLignes } from "../donnees";
import { ImportCsv } from "./ImportCsv";
import { cleDoublon } from "./importCsv/correspondance";
import { CHAMPS_PRODUITS, MODELE_PRODUITS, importerProduits } from "./produits/importProduits";
import { MouvementStock, type ModeMouvement } from "./produits/MouvementStock";
import { ajouterMouvement, estEpuise, stockBas, type Article } from "./produits/stock";

export interface Produit extends Article {
  prix_ht: number;
  tva: number | null;
  unite: string | null;
}

interface Variante {
  id: string;
  produit_id: string;
  nom: string;
  sku: string;
  stock: number | null;
  ordre: number;
}

const prixTtc = (p: Produit) => lireNombre(p.prix_ht) * (1 + lireNombre(p.tva) / 100);

function statut(p: Produit) {
  if (p.actif === false) return <Badge>Archivé</Badge>;
  if (estEpuise(p)) return <Badge ton="rouge">Épuisé</Badge>;
  if (stockBas(p)) return <Badge ton="orange">Stock bas</Badge>;
  return null;
}

export default function Produits() {
  const { entreprise } = useContexte();
  const e = entreprise?.id ?? null;
  const { lignes: produits } = useLignes<Produit>("produits", e, { ordre: "nom", limite: 10_000 });
  const { lignes: variantes } = useLignes<Variante>("produit_variantes", e, { ordre: "ordre", limite: 10_000 });
  const [fiche, setFiche] = useState<Partial<Produit> | null>(null);
  const [mouvement, setMouvement] = useState<{ article: Produit; mode: ModeMouvement } | null>(null);
  const [importer, setImporter] = useState(false);
  const tvaDefaut = entreprise?.tva_applicable === false ? 0 : 20;
  if (!e) return null;

  const colonnes: Colonne<Produit>[] = [
    { titre: "Produit", rendu: (p) => p.nom, tri: (p) => p.nom },
    { titre: "Prix TTC", rendu: (p) => formaterEuros(prixTtc(p)), tri: prixTtc, nombre: true },
    {
      titre: "Stock",
      rendu: (p) => (p.stock === null || p.stock === undefined ? "—" : <strong className={stockBas(p) || lireNombre(p.stock) <= 0 ? "rouge" : undefined}>{lireNombre(p.stock)}</strong>),
      tri: (p) => (p.stock === null || p.stock === undefined ? -1 : lireNombre(p.stock)),
      nombre: true,
    },
    { titre: "Statut", rendu: statut },
  ];

  return (
    <Page
      titre="Produits"
      actions={
        <>
          <Bouton onClick={() => setImporter(true)}>Importer des produits (CSV)</Bouton>
          <Bouton variante="principal" onClick={() => setFiche({ type: "produit", tva: tvaDefaut, unite: "pièce" })}>Ajouter</Bouton>
        </>
      }
    >
      <Tableau
        lignes={produits}
        colonnes={colonnes}
        cle={(p) => p.id}
        recherche={(p) => [p.nom, p.reference ?? "", ...variantes.filter((v) => v.produit_id === p.id).map((v) => `${v.nom} ${v.sku}`)].join(" ")}
        filtres={[{ id: "bas", nom: "Stock bas", test: stockBas }]}
        onLigne={setFiche}
        unite={["article", "articles"]}
        parPage={100}
      />
      {fiche && (
        <FicheProduit
          entrepriseId={e}
          produit={produits.find((p) => p.id === fiche.id) ?? fiche}
          variantes={variantes.filter((v) => v.produit_id === fiche.id)}
          onMouvement={(article, mode) => setMouvement({ article, mode })}
          onFermer={() => setFiche(null)}
        />
      )}
      {mouvement && <MouvementStock {...mouvement} entrepriseId={e} onFermer={() => setMouvement(null)} />}
      {importer && (
        <ImportCsv
          titre="Importer des produits"
          champs={CHAMPS_PRODUITS}
          modele={MODELE_PRODUITS}
          doublon={{ champ: "reference", nom: "même référence", existants: new Set(produits.map((p) => cleDoublon(p.reference ?? "")).filter(Boolean)) }}
          onImporter={(lignes, maj) => importerProduits(lignes, maj, e, entreprise?.tva_applicable !== false, produits)}
          onFermer={() => setImporter(false)}
          unite={["produit", "produits"]}
        />
      )}
    </Page>
  );
}

function FicheProduit({ entrepriseId, produit, variantes, onMouvement, onFermer }: {
  entrepriseId: string;
  produit: Partial<Produit>;
  variantes: Variante[];
  onMouvement: (article: Produit, mode: ModeMouvement) => void;
  onFermer: () => void;
}) {
  const [nom, setNom] = useState(produit.nom ?? "");
  const [prixHt, setPrixHt] = useState(String(produit.prix_ht ?? ""));
  const [seuil, setSeuil] = useState(produit.seuil_alerte === null || produit.seuil_alerte === undefined ? "" : String(produit.seuil_alerte));
  const [reference, setReference] = useState(produit.reference ?? "");
  const [depart, setDepart] = useState("");
  const enregistre = produit.id ? (produit as Produit) : null;

  async function enregistrer() {
    const fiche = {
      nom: nom.trim(), reference: reference.trim(), prix_ht: lireNombre(prixHt), tva: produit.tva ?? 20,
      type: produit.type ?? "produit", unite: produit.unite ?? "pièce", seuil_alerte: seuil.trim() === "" ? null : lireNombre(seuil),
    };
    try {
      if (enregistre) {
        await modifier("produits", enregistre.id, fiche);
      } else {
        const cree = await inserer<Produit>("produits", { ...fiche, entreprise_id: entrepriseId, stock: null });
        if (depart.trim() !== "") await ajouterMouvement(entrepriseId, cree.id, lireNombre(depart), "Stock de départ");
      }
      onFermer();
    } catch (e) {
      toast(e instanceof Error ? e.message : String(e));
    }
  }

  async function ajouterVariante() {
    const n = variantes.length;
    await inserer("produit_variantes", {
      entreprise_id: entrepriseId, produit_id: enregistre!.id, nom: `Variante ${n + 1}`,
      sku: enregistre!.reference ? `${enregistre!.reference}-${n + 1}` : "", code_barres: "", prix: null, stock: null, ordre: n + 1,
    }).catch((e: Error) => toast(e.message));
  }

  const sommeVariantes = variantes.reduce((s, v) => s + lireNombre(v.stock), 0);
  return (
    <Modale
      titre={nom || (produit.type === "prestation" ? "Nouvelle prestation" : "Nouveau produit")}
      large={Boolean(enregistre)}
      onFermer={onFermer}
      pied={
        <>
          {enregistre && (
            <Bouton variante="danger" onClick={() => void supprimer("produits", enregistre.id).then(onFermer, (e: Error) => toast(e.message))}>
              Supprimer du catalogue
            </Bouton>
          )}
          <Bouton onClick={onFermer}>Annuler</Bouton>
          <Bouton variante="principal" disabled={nom.trim() === ""} onClick={() => void enregistrer()}>Enregistrer</Bouton>
        </>
      }
    >
      <Champ label="Nom"><input value={nom} onChange={(e) => setNom(e.target.value)} /></Champ>
      <Champ label="Prix HT"><input inputMode="decimal" value={prixHt} onChange={(e) => setPrixHt(e.target.value)} /></Champ>
      {!enregistre && <Champ label="Stock de départ"><input inputMode="decimal" value={depart} onChange={(e) => setDepart(e.target.value)} /></Champ>}
      <Champ label="Alerte sous" aide="Prévenu quand le stock passe sous ce nombre."><input inputMode="decimal" value={seuil} onChange={(e) => setSeuil(e.target.value)} /></Champ>
      <Champ label="Référence"><input value={reference} onChange={(e) => setReference(e.target.value)} /></Champ>
      {enregistre && (
        <>
          <h3>Variantes</h3>
          <p>{variantes.length ? `${texteCompte(variantes.length, "variante")} · stock des variantes : ${sommeVariantes}` : "Aucune variante"}</p>
          <ul>{variantes.map((v) => <li key={v.id}>{v.nom} {v.sku}</li>)}</ul>
          <Bouton onClick={() => void ajouterVariante()}>Ajouter une variante</Bouton>
          <h3>Stock</h3>
          <p data-testid="stock-produit">{enregistre.stock === null || enregistre.stock === undefined ? "Pas suivi" : `${lireNombre(enregistre.stock)} ${enregistre.unite ?? ""}`.trim()}</p>
          {statut(enregistre)}
          <Bouton onClick={() => onMouvement(enregistre, "entree")}>Entrée</Bouton>
          <Bouton onClick={() => onMouvement(enregistre, "sortie")}>− Sortie</Bouton>
          <Bouton onClick={() => onMouvement(enregistre, "inventaire")}>Faire l&apos;inventaire</Bouton>
        </>
      )}
    </Modale>
  );
}
