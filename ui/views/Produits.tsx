// The catalogue page: products and services with their figures, the stock to watch, the list or the
// photo cards, the drawer of each article, stock movements and the import of a spreadsheet.
import { useMemo, useState } from "react";
import { useLignes } from "../donnees";
import { Bouton, MenuActions, Page, SegmentPeriode, Squelette, useContexte, useIntention, useVue } from "../kit";
import { ImportCsv } from "./ImportCsv";
import { cleDoublon } from "./importCsv/correspondance";
import { aSurveiller, chiffresCatalogue, filtresCatalogue, texteRecherche } from "./produits/catalogue";
import { ChiffresProduits } from "./produits/ChiffresProduits";
import { DemarrageCatalogue } from "./produits/DemarrageCatalogue";
import { nouvelArticle } from "./produits/fiche";
import { FicheProduit } from "./produits/FicheProduit";
import { GrillePhotos } from "./produits/GrillePhotos";
import { CHAMPS_PRODUITS, MODELE_PRODUITS, importerProduits } from "./produits/importProduits";
import { colonnesCatalogue, ListeProduits } from "./produits/ListeProduits";
import { MouvementStock, type ModeMouvement } from "./produits/MouvementStock";
import { StockASurveiller } from "./produits/StockASurveiller";
import { useVentes30j } from "./produits/ventes30j";
import type { Produit, Variante } from "../donnees/lignes";

const VUES = [
  { id: "liste", nom: "Liste" },
  { id: "photos", nom: "Photos" },
];

export default function PageProduits() {
  const { entreprise, aller } = useContexte();
  const e = entreprise?.id ?? null;
  const tvaApplicable = entreprise?.tva_applicable === true;
  const { lignes: produits, charge } = useLignes<Produit>("produits", e, { ordre: "nom", limite: 10_000 });
  const { lignes: variantes } = useLignes<Variante>("produit_variantes", e, { ordre: "ordre", limite: 10_000 });
  const ventes = useVentes30j(e);
  const [vue, setVue] = useVue("produits", "liste");
  const [fiche, setFiche] = useState<Partial<Produit> | null>(null);
  const [mouvement, setMouvement] = useState<{ id: string; mode: ModeMouvement } | null>(null);
  const [importer, setImporter] = useState(false);
  const ouvrirNouveau = () => setFiche(nouvelArticle(tvaApplicable));
  useIntention("produit", ouvrirNouveau);

  const parProduit = useMemo(() => {
    const m = new Map<string, Variante[]>();
    for (const v of variantes) m.set(v.produit_id, [...(m.get(v.produit_id) ?? []), v]);
    return m;
  }, [variantes]);
  const variantesDe = (p: Partial<Produit>) => (p.id ? (parProduit.get(p.id) ?? []) : []);
  const recherche = (p: Produit) => texteRecherche(p, variantesDe(p));
  const filtres = useMemo(() => filtresCatalogue(produits), [produits]);
  const colonnes = useMemo(() => colonnesCatalogue(ventes, (p) => parProduit.get(p.id)?.length ?? 0), [ventes, parProduit]);
  const chiffres = useMemo(() => chiffresCatalogue(produits, ventes), [produits, ventes]);
  const surveiller = useMemo(() => aSurveiller(produits), [produits]);
  if (!e) return null;

  const dernier = (p: Partial<Produit>) => (p.id ? (produits.find((x) => x.id === p.id) ?? p) : p);
  const articleMouvement = mouvement ? produits.find((p) => p.id === mouvement.id) : undefined;
  const vide = charge && produits.length === 0;

  return (
    <Page
      titre="Produits"
      classe="page-produits"
      actions={
        <>
          {produits.length > 0 && <SegmentPeriode valeur={vue} options={VUES} onChange={setVue} />}
          <Bouton variante="principal" icone="plus" onClick={ouvrirNouveau}>
            Ajouter
          </Bouton>
          <MenuActions items={[{ nom: "Importer des produits (CSV)", icone: "telecharger", action: () => setImporter(true) }]} />
        </>
      }
    >
      {!charge ? (
        <>
          <Squelette type="chiffres" lignes={5} />
          <Squelette type="tableau" lignes={8} />
        </>
      ) : vide ? (
        <DemarrageCatalogue onImporter={() => setImporter(true)} onAjouter={ouvrirNouveau} onBoutique={() => aller("connexions")} />
      ) : (
        <>
          <ChiffresProduits chiffres={chiffres} />
          <StockASurveiller
            articles={surveiller}
            onArticle={setFiche}
            onReapprovisionner={(p) => setMouvement({ id: p.id, mode: "entree" })}
          />
          {vue === "photos" ? (
            <GrillePhotos produits={produits} filtres={filtres} recherche={recherche} onCarte={setFiche} />
          ) : (
            <ListeProduits
              produits={produits}
              colonnes={colonnes}
              filtres={filtres}
              recherche={recherche}
              onLigne={setFiche}
              nomEntreprise={entreprise?.nom ?? ""}
            />
          )}
        </>
      )}
      {fiche && (
        <FicheProduit
          key={fiche.id ?? "nouveau"}
          entrepriseId={e}
          tvaApplicable={tvaApplicable}
          article={dernier(fiche)}
          variantes={variantesDe(fiche)}
          onMouvement={(article, mode) => setMouvement({ id: article.id, mode })}
          onFermer={() => setFiche(null)}
        />
      )}
      {mouvement && articleMouvement && (
        <MouvementStock article={articleMouvement} mode={mouvement.mode} entrepriseId={e} onFermer={() => setMouvement(null)} />
      )}
      {importer && (
        <ImportCsv
          titre="Importer des produits"
          champs={CHAMPS_PRODUITS}
          modele={MODELE_PRODUITS}
          doublon={{
            champ: "reference",
            nom: "même référence",
            existants: new Set(produits.map((p) => cleDoublon(p.reference ?? "")).filter(Boolean)),
          }}
          onImporter={(lignes, maj) => importerProduits(lignes, maj, e, tvaApplicable, produits)}
          onFermer={() => setImporter(false)}
          unite={["produit", "produits"]}
        />
      )}
    </Page>
  );
}
